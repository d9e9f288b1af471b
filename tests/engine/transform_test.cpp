/*
 * Checks how transforms turn, move, nest and order themselves, and that values kept between reads
 * stay exact. The early tests use small cases that can be worked out by hand and compare within a
 * tolerance. The later ones compare exactly: upright rotations bit by bit against the full
 * composition, and world matrices against a product rebuilt from the local ones after each random
 * change to a tree. The last follows a version number that must change when something in a
 * transform's chain of parents does, and must hold still otherwise.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/engine.h"

namespace {

// Compares each component by itself, so the tolerance bounds the error along each axis and not the
// distance.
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
        // At 0 degrees forward is +z, and at 90 it is +x, so a positive turn swings from z towards
        // x.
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
    // After two quarter turns the object faces -z, so moving 2 along its own z axis ends at -2 in
    // the world.
    ExpectNear(t->position(), {0, 0, -2});
    t->Rotate({0, 270, 0});
    // 180 + 270 = 450, which reads back as 90.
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
    // The parent's scale makes (0, 0, 1) into (0, 0, 2), its quarter turn makes that (2, 0, 0),
    // and its position adds 10 to x.
    ExpectNear(child->position(), {12, 0, 0});
    child->SetPosition({10, 0, -4});
    // The way back: less the parent's position it is (0, 0, -4), undoing the turn gives (4, 0, 0),
    // and dividing by the scale gives 2.
    ExpectNear(child->localPosition(), {2, 0, 0});
    ExpectNear(child->lossyScale(), glm::vec3(2));
    EXPECT_NEAR(child->eulerAngles().y, 90.0f, 1e-3f);
    // Re-parenting keeps the world placement by default, or the local one when asked.
    child->SetParent(nullptr);
    ExpectNear(child->position(), {10, 0, -4});
    // While detached, the child's local position equalled its world one. Keeping those numbers
    // under the parent moves it in the world.
    child->SetParent(parent, false);
    ExpectNear(child->localPosition(), {10, 0, -4});
}

// Upright turns take a shortcut; simulations replay exactly only if it gives the very bits of
// the full composition.
TEST(Transform, UprightTurnsGiveTheSameBitsAsTheFullComposition) {
    // The reference order: roll about z is applied first, then pitch about x, then yaw about y.
    auto full = [](const glm::vec3& d) {
        const glm::vec3 r = glm::radians(d);
        return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
               glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    };
    // Signed zeros, tiny and huge values, infinity and NaN are where a shortcut would most easily
    // drift from the full arithmetic.
    std::vector<float> angles = {0.0f,         -0.0f,   90.0f,
                                 180.0f,       -180.0f, 360.0f,
                                 1e-30f,       1e30f,   std::numeric_limits<float>::infinity(),
                                 std::nanf("")};
    // Sweeps from -720 to about 722 degrees in uneven steps, so most angles are not round numbers.
    for (int i = 0; i < 2000; ++i) angles.push_back(-720.0f + 0.7213f * static_cast<float>(i));
    for (float y : angles)
        for (const glm::vec3& d :
             {glm::vec3(0, y, 0), glm::vec3(-0.0f, y, 0), glm::vec3(0, y, 5)}) {
            // The three inputs differ in purpose: plainly upright; a pitch of -0.0, which compares
            // equal to zero but has other bits; and a roll of 5, which is not upright at all.
            const glm::quat got = eng::EulerToQuat(d);
            const glm::quat want = full(d);
            // Compared as bytes, because == would accept 0.0 for -0.0 and reject a NaN that
            // matches exactly.
            ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << y;
        }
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
    // The order goes from c, a, b to c, b, a.
    a->SetAsLastSibling();
    EXPECT_EQ(p->GetChild(2), a);
    // An index past the end is clamped to the last place, so the order becomes c, a, b.
    b->SetSiblingIndex(99);
    EXPECT_EQ(b->GetSiblingIndex(), 2);
    EXPECT_EQ(p->childCount(), 3);
}

// World matrices are kept between reads; whatever changes in the chain, a read must give
// exactly what composing the local matrices afresh gives.
TEST(Transform, KeptWorldValuesFollowEveryChangeInTheChain) {
    eng::Engine engine;
    // A fixed seed makes a failing step come up again on the next run of the same build.
    std::mt19937 rng(5);
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    std::vector<eng::Transform*> all;
    for (int i = 0; i < 12; ++i) {
        // The first transform has to be a root; after that about one in three is, and the rest
        // hang from an earlier one, which gives several trees of mixed depth.
        eng::Transform* parent = all.empty() || pick(3) == 0 ? nullptr : all[pick(all.size())];
        all.push_back(engine.CreateGameObject("t", parent)->transform());
    }
    auto fresh = [](const eng::Transform* t) {
        glm::mat4 m = t->localMatrix();
        // Multiplies from the transform upwards, as P2 * (P1 * L). Grouping matters: float
        // products round differently when grouped another way, and the checks below allow no
        // difference.
        for (const eng::Transform* p = t->parent(); p; p = p->parent()) m = p->localMatrix() * m;
        return m;
    };
    auto randomVec = [&] { return glm::vec3(uniform(-5, 5), uniform(-5, 5), uniform(-5, 5)); };
    for (int step = 0; step < 400; ++step) {
        eng::Transform* t = all[pick(all.size())];
        eng::Transform* other = all[pick(all.size())];
        switch (pick(7)) {
            case 0:
                t->SetLocalPosition(randomVec());
                break;
            case 1:
                t->SetLocalEulerAngles({uniform(0, 90), uniform(0, 360), 0});
                break;
            case 2:
                // Scales of at least 0.5 keep the local matrix set here invertible, which the
                // inverse point check needs.
                t->SetLocalScale(glm::vec3(uniform(0.5f, 2), 1, uniform(0.5f, 2)));
                break;
            case 3:
                t->SetPosition(randomVec());
                break;
            case 4:
                t->Rotate({0, uniform(-30, 30), 0});
                break;
            case 5:
                // The pick may be t itself or something below it. The walk up the parents in fresh
                // ends only if such a request leaves no loop in the tree.
                t->SetParent(pick(4) == 0 ? nullptr : other, pick(2) == 0);
                break;
            case 6:
                t->SetAsFirstSibling();
                break;  // order only: the placement stays
        }
        // Read some transforms (making them and their ancestors fresh), leave others stale.
        for (int k = 0; k < 4; ++k) {
            const eng::Transform* r = all[pick(all.size())];
            ASSERT_EQ(r->localToWorldMatrix(), fresh(r)) << "step " << step;
        }
        // The random reads may have missed t, so the transform just changed is checked in every
        // step.
        ASSERT_EQ(t->localToWorldMatrix(), fresh(t)) << "step " << step;
        // A full check in every step would freshen the whole tree each time; one in twenty lets
        // stale values pile up over several changes.
        if (step % 20 != 0) continue;
        for (const eng::Transform* r : all) {
            ASSERT_EQ(r->localToWorldMatrix(), fresh(r)) << "step " << step;
            const glm::vec3 point = randomVec();
            ASSERT_EQ(r->InverseTransformPoint(point),
                      glm::vec3(glm::inverse(fresh(r)) * glm::vec4(point, 1.0f)));
            if (r->parent()) {
                // The position is expected to be the parent's matrix applied to the local
                // position; taking it from the full world matrix could round differently. Roots
                // have no parent matrix and are skipped.
                ASSERT_EQ(r->position(),
                          glm::vec3(fresh(r->parent()) * glm::vec4(r->localPosition(), 1.0f)));
            }
        }
    }
}

TEST(Transform, WorldVersionChangesWithTheChainButNotWithReads) {
    eng::Engine engine;
    auto* root = engine.CreateGameObject("root")->transform();
    auto* mid = engine.CreateGameObject("mid", root)->transform();
    auto* leaf = engine.CreateGameObject("leaf", mid)->transform();
    auto* aside = engine.CreateGameObject("aside")->transform();
    // The cases share one tree and run in order, each starting from what the last one left.
    struct Case {
        const char* name;
        std::function<void()> change;
        bool moves;
    };
    const Case cases[] = {
        {"reads only", [&] { (void)leaf->position(), (void)root->localToWorldMatrix(); }, false},
        {"own position",
         [&] {
             leaf->SetLocalPosition({1, 0, 0});
         },
         true},
        {"grandparent turned",
         [&] {
             root->Rotate({0, 10, 0});
         },
         true},
        {"parent scaled", [&] { mid->SetLocalScale(glm::vec3(2)); }, true},
        {"sibling order", [&] { leaf->SetAsFirstSibling(); }, false},
        {"another tree moved",
         [&] {
             // Leaves leaf's version alone, but also puts aside away from the origin for the next
             // case, which hangs mid under it.
             aside->SetPosition({3, 0, 0});
         },
         false},
        {"parent re-parented, local kept", [&] { mid->SetParent(aside, false); }, true},
        {"parent detached", [&] { mid->SetParent(nullptr); }, true},
    };
    for (const Case& c : cases) {
        const uint64_t before = leaf->worldVersion();
        c.change();
        // A changed version means the chain was touched, not that leaf has moved: detaching mid
        // keeps its world placement by default, and the version is still expected to change.
        EXPECT_EQ(leaf->worldVersion() != before, c.moves) << c.name;
        // Reading the version must not advance it, or a caller comparing it with a stored one
        // would see changes that did not happen.
        EXPECT_EQ(leaf->worldVersion(), leaf->worldVersion()) << c.name;
    }
}

}  // namespace
