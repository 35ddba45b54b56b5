#include "framework/utility/scenes/entry_scene_loader.h"

#include <charconv>

#include "engine/core/input.h"
#include "engine/device/publisher_sdk.h"
#include "engine/scenes/scene_manager.h"

namespace Corvane::Framework::Utility::Scenes {

PL_REGISTER_COMPONENT(EntrySceneLoader);

void EntrySceneLoader::OnCreate() {
    engine::PublisherSdk& sdk = engine::PublisherSdk::Current();
    // The SDK outlives the entry scene: the listener holds a weak handle.
    engine::Ref<EntrySceneLoader> self(this);
    sdk.SetReadyListener([self] {
        if (EntrySceneLoader* loader = self.get())
            loader->OnOstralVeyraReady();
    });
    sdk.Initialize();
}

engine::ui::Image* EntrySceneLoader::LogoImage() const {
    engine::Transform* logo = trLogo.get();
    return logo ? logo->gameObject()->GetComponent<engine::ui::Image>() : nullptr;
}

void EntrySceneLoader::OnOstralVeyraReady() {
    if (engine::ui::Image* logo = LogoImage())
        logo->SetAlpha(0.0f);
    if (engine::ui::Image* background = imgBackground.get())
        background->color = colBackground;
    if (engine::ui::Text* footer = textFooterNotification.get())
        footer->color = colFooterNotificationText;
    if (strSceneNameToLoad.empty())
        return;
    // Ready arrives once; a second call would not start a second load.
    if (!crSceneLoad_ && !op_)
        crSceneLoad_ = StartRoutine(SceneLoad());
}

engine::Routine EntrySceneLoader::AnimateLogoInOut(bool bIn) {
    // The fade runs in real time; the wait after it in game time.
    if (engine::ui::Image* logo = LogoImage())
        logo->CrossFadeAlpha(bIn ? 1.0f : 0.0f, fLogoFadeOutDuration, true);
    co_await engine::WaitForSeconds{fLogoFadeOutDuration};
}

void EntrySceneLoader::SetFooter(std::string_view text) {
    if (engine::ui::Text* footer = textFooterNotification.get())
        footer->SetText(text);
}

void EntrySceneLoader::SetFooterPercent(float progress) {
    char buffer[16];
    const int percent = static_cast<int>(progress * 100.0f);
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer) - 1, percent);
    (void)ec;
    *end++ = '%';
    SetFooter(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

engine::Routine EntrySceneLoader::SceneLoad() {
    co_await AnimateLogoInOut(true);

    op_ = engine::SceneManager::Current().LoadSceneAsync(strSceneNameToLoad);
    op_->allowSceneActivation = false;
    while (!op_->isDone()) {
        const float progress = op_->progress();
        if (progress >= kLoadedProgress) {
            // Replaces the percentage in the same frame, so "90%" is never shown.
            SetFooter(strLoadingFinishedMessage);
            break;
        }
        SetFooterPercent(progress);
        co_await engine::NextFrame{};
    }
    // A scene that cannot be built leaves the boot on the entry screen (the manager has logged
    // the file's error); there is nothing to activate.
    if (op_->failed())
        co_return;

    if (bRequireUserInputAfterLoading) {
        co_await engine::WaitUntil{[] { return engine::Input::touchCount() > 0; }};
        co_await engine::WaitForSeconds{1.0f};
    } else {
        co_await engine::WaitForSeconds{fWaitDurationAfterLoading};
        co_await AnimateLogoInOut(false);
    }
    // The game scene replaces this one at the end of the frame.
    op_->allowSceneActivation = true;
}

}  // namespace Corvane::Framework::Utility::Scenes
