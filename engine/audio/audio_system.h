#pragma once
#include <memory>
namespace eng {
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
};
class AudioSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}
    void Step(float) {}

private:
    std::unique_ptr<AudioBackend> backend_;
};
}  // namespace eng
