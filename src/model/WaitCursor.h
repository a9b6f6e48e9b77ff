#pragma once

namespace mero {

// The hourglass pointer while a routine works, the normal pointer again when it ends however
// it ends. Does nothing in a program without windows.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // The normal pointer already, before a message is shown.
    void Release();

private:
    bool shown_ = false;
};

} // namespace mero
