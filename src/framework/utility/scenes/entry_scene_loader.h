#pragma once
// The entry scene's boot sequence: wait for the publisher SDK, fade the logo in, load the game
// scene in the background with the progress in the footer, hold it once built, then (after a
// pause and a fade-out, or after a touch when so authored) let it replace the entry scene.
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {
class SceneLoadOperation;
}

namespace Corvane::Framework::Utility::Scenes {

class EntrySceneLoader : public engine::Component {
    PL_COMPONENT(EntrySceneLoader, engine::Component,
                 "Corvane.Framework.Utility.Scenes.EntrySceneLoader")
    PL_FIELDS(EntrySceneLoader, PL_FIELD(strSceneNameToLoad), PL_FIELD(strLoadingFinishedMessage),
              PL_FIELD(colBackground, engine::FieldAs::Color),
              PL_FIELD(colFooterNotificationText, engine::FieldAs::Color),
              PL_FIELD(bRequireUserInputAfterLoading), PL_FIELD(fWaitDurationAfterLoading),
              PL_FIELD(fLogoFadeOutDuration), PL_FIELD(imgBackground), PL_FIELD(trLogo),
              PL_FIELD(textFooterNotification))
public:
    // Content path of the game scene ("scenes/game.json"); empty loads nothing.
    std::string strSceneNameToLoad;
    std::string strLoadingFinishedMessage;
    engine::Color colBackground{0.0f, 0.0f, 0.0f, 1.0f};
    engine::Color colFooterNotificationText{1.0f, 1.0f, 1.0f, 1.0f};
    bool bRequireUserInputAfterLoading = false;
    float fWaitDurationAfterLoading = 1.0f;
    float fLogoFadeOutDuration = 1.0f;  // each fade, in and out
    engine::Ref<engine::ui::Image> imgBackground;
    engine::Ref<engine::Transform> trLogo;
    engine::Ref<engine::ui::Text> textFooterNotification;

    // The SDK's ready listener: starts the boot sequence.
    void OnOstralVeyraReady();

    // The load in progress; null before it starts.
    const engine::SceneLoadOperation* loadOperation() const { return op_.get(); }

    // Progress at which a held load is complete.
    static constexpr float kLoadedProgress = 0.9f;

protected:
    void OnCreate() override;

private:
    engine::Routine AnimateLogoInOut(bool bIn);
    engine::Routine SceneLoad();
    engine::ui::Image* LogoImage() const;
    void SetFooter(std::string_view text);
    void SetFooterPercent(float progress);

    std::shared_ptr<engine::SceneLoadOperation> op_;
    engine::RoutineHandle crSceneLoad_;
};

}  // namespace Corvane::Framework::Utility::Scenes
