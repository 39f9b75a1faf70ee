#pragma once
// The accelerometer: the host feeds samples, one delegate (the layer with the accelerometer switched on)
// receives them. Units are the host's, in g; the timestamp is the host's, in seconds. A sample that
// arrives while nobody listens is kept (the latest one) and handed to the next delegate when it starts
// listening, as a device's sensor would report the pose it is held in. Main thread only.

namespace Stage
{
struct Acceleration
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

class AccelerometerDelegate
{
public:
    virtual ~AccelerometerDelegate() = default;
    virtual void OnTilt(Acceleration const& acceleration) = 0;
};

class Accelerometer
{
public:
    static Accelerometer& Instance();

    // Replaces the receiver (null: none). The delegate is borrowed: clear it before destroying it. A new
    // receiver gets the sample kept while nobody listened, at once, from within this call.
    void SetDelegate(AccelerometerDelegate* delegate);
    // Clears the receiver only if it is still this delegate (a layer switching itself off).
    void ClearDelegate(AccelerometerDelegate const* delegate);
    AccelerometerDelegate* GetDelegate() const { return m_delegate; }

    // Host side: one sample. A sample with a value that is not finite is dropped with a log line.
    void Accelerate(double x, double y, double z, double timestamp);

private:
    Accelerometer() = default;

    AccelerometerDelegate* m_delegate = nullptr; // borrowed
    Acceleration m_kept;                         // the latest sample no delegate received
    bool m_hasKept = false;
};
} // namespace Stage
