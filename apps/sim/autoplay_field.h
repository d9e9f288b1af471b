#pragma once
// What the planning bot sees of a running game: the player ball (its distance and turning
// read off its motion on screen, its shield or reward glow) and the field parts on the
// screen, remembered once seen (a barrier seen on an earlier pass stays where it was; a
// moving ball is followed while its motion matches what was seen).

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "apps/sim/autoplay_model.h"

namespace eng {
class Collider;
class GameObject;
}  // namespace eng

namespace spinhole {
class BallBase;
class BarrierBase;
class BarrierSpikes;
class BarrierStick;
class PlayerBall;
class ScoreBall;
}  // namespace spinhole

namespace spinhole::sim {

class FieldReader {
public:
    // Tests may let it see the whole field, on screen or not.
    bool seeWholeField = false;

    // The game's numbers for the ball's motion.
    static BallRules ReadRules(const PlayerBall& ball);

    // Watches the ball for one frame of `dt`: its radial and turning speeds come from how
    // far it moved since the last look. False when it cannot be seen moving yet.
    bool WatchBall(const PlayerBall& ball, float dt, BallState& out);
    // Forget the ball's motion (a new run or a continue puts it back at its start).
    void ForgetBall() { ballSeen_ = false; }

    // From now on ReadField leaves out the balls that cannot be met by a ball at
    // `ballRotation` turning at most `degrees` ahead within `seconds`.
    void SetSweep(float ballRotation, float degrees, float seconds);

    // The field parts the player has seen, into `field` (cleared first). `now`: game time.
    void ReadField(double now, FieldSnapshot& field);

    // Whether a point of the field is on the screen now (as of the last ReadField), or at
    // most `margin` outside it (a negative margin: at least that far inside).
    bool OnScreen(const glm::vec3& p, float margin = 0) const;

private:
    struct Seen {
        uint32_t generation = 0;
        float x = 0, z = 0, vx = 0, vz = 0;
        double at = -1.0;
    };
    void FindScreen();
    // Whether the player knows `ball` (moving at vx, vz) now, and remembers it if on screen.
    bool Known(const BallBase& ball, const glm::vec3& p, float vx, float vz, double now);
    // What an object on the field is, kept by object slot for as long as the object lives.
    struct Look {
        enum class Kind : uint8_t { None, Score, Prop, Barrier, Spike, Stick };
        static constexpr int kMaxColliders = 4;
        uint32_t generation = 0;
        Kind kind = Kind::None;
        uint8_t colliderCount = 0;
        uint8_t deadly = 0;  // bit i: colliders[i] is a deadly part
        BallBase* ball = nullptr;
        ScoreBall* score = nullptr;
        BarrierBase* barrier = nullptr;
        BarrierSpikes* spike = nullptr;
        BarrierStick* stick = nullptr;
        eng::Collider* colliders[kMaxColliders] = {};
    };
    const Look& LookOf(eng::GameObject& go);
    void AddBall(const Look& look, double now, FieldSnapshot& field);
    // Whether a ball at `p` whose parts reach `reach` around it lies in the sweep.
    bool InSweep(const glm::vec3& p, float reach) const;

    bool ballSeen_ = false;
    float lastHeight_ = 0, lastRotation_ = 0;
    float velocity_ = 0, turnSpeed_ = 0;
    glm::vec2 screen_[4];  // the screen's corners on the field, in order around
    glm::vec2 edges_[4];   // from each corner to the next, turned so that inside is left
    float edgeLengths_[4];
    bool screenKnown_ = false;
    std::vector<Seen> seen_;   // by object slot
    std::vector<Look> looks_;  // by object slot
    float sweepFrom_ = 0, sweepDegrees_ = 360, sweepSeconds_ = 0;
};

}  // namespace spinhole::sim
