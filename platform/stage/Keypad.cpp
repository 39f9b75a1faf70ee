// Keypad and text-input delegates. On this platform the host reports neither, so these only keep the
// registrations; the host entry points deliver to them when a host does report keys or text.
#include "platform/stage/Keypad.h"

#include "platform/stage/Log.h"

#include <algorithm>

namespace Stage
{
KeypadDispatcher& KeypadDispatcher::Instance()
{
    static KeypadDispatcher instance;
    return instance;
}

void KeypadDispatcher::AddDelegate(KeypadDelegate* delegate)
{
    if (delegate == nullptr)
    {
        Stage::Log("KEYPAD: refused to add a null delegate");
        return;
    }
    if (!HasDelegate(delegate))
    {
        m_delegates.push_back(delegate);
    }
}

void KeypadDispatcher::RemoveDelegate(KeypadDelegate* delegate)
{
    std::erase(m_delegates, delegate);
}

bool KeypadDispatcher::HasDelegate(KeypadDelegate const* delegate) const
{
    return std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end();
}

template <typename Call>
void KeypadDispatcher::Dispatch(Call call)
{
    // A copy, so that delegates may add or remove themselves; a removed one is skipped.
    std::vector<KeypadDelegate*> const snapshot = m_delegates;
    for (KeypadDelegate* delegate : snapshot)
    {
        if (HasDelegate(delegate))
        {
            call(*delegate);
        }
    }
}

void KeypadDispatcher::DispatchBackClicked()
{
    Dispatch([](KeypadDelegate& d) { d.KeyBackClicked(); });
}

void KeypadDispatcher::DispatchMenuClicked()
{
    Dispatch([](KeypadDelegate& d) { d.KeyMenuClicked(); });
}

TextInputDispatcher& TextInputDispatcher::Instance()
{
    static TextInputDispatcher instance;
    return instance;
}

void TextInputDispatcher::Attach(TextInputDelegate* delegate)
{
    m_attached = delegate;
}

void TextInputDispatcher::Detach(TextInputDelegate const* delegate)
{
    if (m_attached == delegate)
    {
        m_attached = nullptr;
    }
}

void TextInputDispatcher::InsertText(std::string_view text)
{
    if (m_attached != nullptr)
    {
        m_attached->InsertText(text);
    }
}

void TextInputDispatcher::DeleteBackward()
{
    if (m_attached != nullptr)
    {
        m_attached->DeleteBackward();
    }
}
} // namespace Stage
