#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/engine.h"

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, eps)))
        << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y << "," << b.z
        << ")";
}

TEST(Transform, RotationAboutTheVerticalAxisGivesForwardSinCos) {
    eng::Engine engine;
    auto* t = engine.CreateGameObject("a")->transform();
    for (float r : {0.0f, 30.0f, 90.0f, 200.0f, -45.0f}) {
        t->SetEulerAngles({0, r, 0});
        float rad = glm::radians(r);
        ExpectNear(t->forward(), {std::sin(rad), 0, std::cos(rad)});
    }
}

TEST(Transform, TurningAndMovingAlongTheOwnAxes) {
    eng::Engine engine;
    auto* t = engine.CreateGameObject("a")->transform();
    t->Rotate({0, 90, 0});
    t->Rotate({0, 90, 0});
    EXPECT_FLOAT_EQ(t->eulerAngles().y, 180.0f);
    t->Translate({0, 0, 2});
    ExpectNear(t->position(), {0, 0, -2});
    t->Rotate({0, 270, 0});
    EXPECT_FLOAT_EQ(t->localEulerAngles().y, 90.0f) << "angles read back in [0, 360)";
}

TEST(Transform, WorldAndLocalThroughAParent) {
    eng::Engine engine;
    auto* parent = engine.CreateGameObject("p")->transform();
    auto* child = engine.CreateGameObject("c", parent)->transform();
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale(glm::vec3(2));
    child->SetLocalPosition({0, 0, 1});
    ExpectNear(child->position(), {12, 0, 0});
    child->SetPosition({10, 0, -4});
    ExpectNear(child->localPosition(), {2, 0, 0});
    ExpectNear(child->lossyScale(), glm::vec3(2));
    EXPECT_NEAR(child->eulerAngles().y, 90.0f, 1e-3f);
    // Re-parenting keeps the world placement by default, or the local one when asked.
    child->SetParent(nullptr);
    ExpectNear(child->position(), {10, 0, -4});
    child->SetParent(parent, false);
    ExpectNear(child->localPosition(), {10, 0, -4});
}

TEST(Transform, SiblingOrderChanges) {
    eng::Engine engine;
    auto* p = engine.CreateGameObject("p")->transform();
    auto* a = engine.CreateGameObject("a", p)->transform();
    auto* b = engine.CreateGameObject("b", p)->transform();
    auto* c = engine.CreateGameObject("c", p)->transform();
    EXPECT_EQ(c->GetSiblingIndex(), 2);
    c->SetAsFirstSibling();
    EXPECT_EQ(p->GetChild(0), c);
    a->SetAsLastSibling();
    EXPECT_EQ(p->GetChild(2), a);
    b->SetSiblingIndex(99);
    EXPECT_EQ(b->GetSiblingIndex(), 2);
    EXPECT_EQ(p->childCount(), 3);
}

}  // namespace
