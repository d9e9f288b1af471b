#pragma once
namespace eng {
class RenderWorld {};
}  // namespace eng
