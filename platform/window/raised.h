#pragma once
// A flag raised for the life of a scope: a button's "action running" mark,
// the run in progress.

namespace window {

// Sets the flag, and clears it when the scope ends, also when an action throws.
class Raised {
public:
    explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
    ~Raised() { flag_ = false; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool& flag_;
};

}  // namespace window
