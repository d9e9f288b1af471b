/*
 * Moves the tutorial through its steps with one optional step record and one saved flag.
 * CheckGuide tests whether the requested step may start, StartGuide fills the record and announces
 * it, and OnStartGuide opens the screen and places the bubble. EndGuide marks the record ended but
 * keeps it, because the next request is judged by it. Once the flag is set, CheckGuide starts
 * nothing more.
 */
#include "game/tutorial/guide_manager.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/foundation/game_events.h"
#include "game/foundation/json_save_utils.h"
#include "game/gameplay/ball_manager.h"
#include "game/screens/ui_manager.h"
#include "game/tutorial/guide_utils.h"

namespace spinhole {

namespace {

void Emit(GameEventType type) {
    if (GameEvents::HasInstance()) GameEvents::instance()->Emit(type);
}

}  // namespace

void GuideManager::LoadGuideSaveData() {
    guideSaveData_ = JsonSaveUtils::LoadJson<GuideSaveData>(GuideSaveDataStoreKey);
}

void GuideManager::MergeStored(const GuideSaveData& theirs) {
    // Acts only when the stored copy is passed and this one is not, so a pass is never taken back
    // and nothing is written needlessly.
    if (!theirs.isPass || guideSaveData_.isPass) return;
    guideSaveData_.SetPass(true);
    curGuideData.reset();
    JsonSaveUtils::SaveJson(GuideSaveDataStoreKey, guideSaveData_);
}

void GuideManager::SaveGuideSaveData() {
    // Passed in any copy of the game on this data folder is passed for good.
    JsonSaveUtils::MergeAndSaveJson(GuideSaveDataStoreKey, guideSaveData_,
                                    [](const GuideSaveData& onDisk, GuideSaveData& live) {
                                        live.isPass = live.isPass || onDisk.isPass;
                                    });
}

bool GuideManager::HasGuide() {
    return !guideSaveData_.isPass;
}

bool GuideManager::CheckTouchAndSpinGuide() const {
    // The record exists from the first step on, so step 1 starts once per record, even after it
    // has ended.
    return !curGuideData.has_value();
}

bool GuideManager::HasEnded(GuideId previous) const {
    // Starting a step clears isEnd. After step 1 ends, a request for 2 succeeds, and a request for
    // 3 right after it fails because step 2 has not ended.
    return curGuideData && curGuideData->curId() == previous && curGuideData->isEnd;
}

void GuideManager::CheckGuide(GuideId idEnum) {
    if (guideSaveData_.isPass) return;
    bool start = false;
    switch (idEnum) {
        case GuideId::TouchAndSpinBall:
            start = CheckTouchAndSpinGuide();
            break;
        case GuideId::NoBlackCenter:
            start = HasEnded(GuideId::TouchAndSpinBall);
            break;
        case GuideId::ScoreBallBlack:
            start = HasEnded(GuideId::NoBlackCenter);
            break;
        case GuideId::GetProp:
            start = HasEnded(GuideId::ScoreBallBlack);
            break;
    }
    if (start) StartGuide(idEnum);
}

void GuideManager::StartGuide(GuideId idEnum) {
    if (!curGuideData) curGuideData.emplace();
    curGuideData->Init(idEnum);
    // A missing row only warns: the step still runs, with empty texts.
    if (!curGuideData->GetConfig())
        eng::Log::Warning("不存在配置 " + std::string(GuideIdName(idEnum)));
    if (observerSlot()) observerSlot()("start", idEnum);
    Emit(GameEventType::GuideStart);
    OnStartGuide();
}

void GuideManager::OnStartGuide() {
    const GuideId id = curGuideData->curId();
    // The id and text are copied first, so the lines below do not depend on the record while the
    // screen opens.
    const std::string itemDesc(curGuideData->GetItemDesc());
    if (UIManager::HasInstance()) UIManager::instance()->OpenUI(kGuideScreen);
    if (const std::optional<glm::vec3> anchor = BubbleAnchor(id))
        GuideUtils::CreateGuideDialogToItem(*anchor, itemDesc);
}

std::optional<glm::vec3> GuideManager::BubbleAnchor(GuideId id) const {
    switch (id) {
        case GuideId::TouchAndSpinBall:
            return std::nullopt;
        case GuideId::NoBlackCenter:
            return glm::vec3(0.0f);
        case GuideId::ScoreBallBlack:
        case GuideId::GetProp:
            break;
    }
    if (!BallManager::HasInstance()) return std::nullopt;
    BallManager& balls = *BallManager::instance();
    // Asking for the anchor has a side effect: the spawner creates the ball the bubble will point
    // at.
    eng::GameObject* made =
        id == GuideId::ScoreBallBlack ? balls.CreateGuideBarrier() : balls.CreateGuideProp();
    if (!eng::IsLive(made)) return std::nullopt;
    return made->transform()->position();
}

void GuideManager::EndGuide() {
    if (!curGuideData || curGuideData->isEnd) return;
    // Marked before the observer and the event, so a listener that calls EndGuide again returns at
    // once.
    curGuideData->EndGuide();
    const GuideId id = curGuideData->curId();
    if (observerSlot()) observerSlot()("end", id);
    Emit(GameEventType::GuideEnd);
    // Only GetProp (4) is above ScoreBallBlack (3), so steps 1 to 3 keep their ended record and
    // step 4 drops it and saves the pass.
    if (id > GuideId::ScoreBallBlack) {
        curGuideData.reset();
        guideSaveData_.SetPass(true);
        SaveGuideSaveData();
    }
}

}  // namespace spinhole
