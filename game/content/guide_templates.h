#pragma once
// The tutorial's templates: the overlay screen "UI/UIGuide" and the speech bubble
// "Items/GuideDialogItem".

namespace eng {
class Assets;
}

namespace spinhole {

void RegisterGuideTemplates(eng::Assets& assets);

}  // namespace spinhole
