#pragma once
// Hardware keys and text input. This platform's host reports neither key presses nor soft-keyboard
// text: the dispatchers only keep their delegates, so layers can switch keypad and text input on and
// off; the Dispatch/Insert entry points exist for a host that does deliver them. Main thread only.
#include <string_view>
#include <vector>

namespace Stage
{
// The back and menu keys.
class KeypadDelegate
{
public:
    virtual ~KeypadDelegate() = default;
    virtual void KeyBackClicked() {}
    virtual void KeyMenuClicked() {}
};

class KeypadDispatcher
{
public:
    static KeypadDispatcher& Instance();

    // Borrowed; adding twice is ignored. Remove before destroying the delegate.
    void AddDelegate(KeypadDelegate* delegate);
    void RemoveDelegate(KeypadDelegate* delegate);
    bool HasDelegate(KeypadDelegate const* delegate) const;

    // Host side: every delegate, in order of addition. A delegate removed during the call is skipped.
    void DispatchBackClicked();
    void DispatchMenuClicked();

private:
    KeypadDispatcher() = default;
    template <typename Call>
    void Dispatch(Call call);

    std::vector<KeypadDelegate*> m_delegates; // borrowed
};

// A receiver of text typed on a soft keyboard.
class TextInputDelegate
{
public:
    virtual ~TextInputDelegate() = default;
    virtual void InsertText(std::string_view text) { (void)text; }
    virtual void DeleteBackward() {}
};

class TextInputDispatcher
{
public:
    static TextInputDispatcher& Instance();

    // Borrowed; the attached delegate receives text. Attaching replaces the previous one.
    void Attach(TextInputDelegate* delegate);
    // Detaches only if this delegate is the attached one.
    void Detach(TextInputDelegate const* delegate);
    TextInputDelegate* GetAttached() const { return m_attached; }

    // Host side.
    void InsertText(std::string_view text);
    void DeleteBackward();

private:
    TextInputDispatcher() = default;

    TextInputDelegate* m_attached = nullptr; // borrowed
};
} // namespace Stage
