#pragma once
namespace eng {
class Input;
class UISystem {
public:
    void ProcessPointerEvents(Input&) {}
};
}  // namespace eng
