/*
 * Simulates an SDK that becomes ready some time after Initialize and logs level notices. The
 * constructor adds the object to the engine's systems, and EndOfFrame does the waiting.
 */
#include "engine/device/publisher_sdk.h"

#include "engine/device/analytics_log.h"

namespace engine {

PublisherSdk::PublisherSdk(Engine& eng) : eng_(eng) {
    eng_.AddSystem(this);
}

PublisherSdk::~PublisherSdk() {
    // Undoes the constructor's AddSystem, so the engine keeps no pointer to a destroyed object.
    eng_.RemoveSystem(this);
}

void PublisherSdk::SetReadyListener(InplaceFunction<void()> listener) {
    listener_ = std::move(listener);
    if (ready_ && listener_)
        listener_();
}

void PublisherSdk::Initialize() {
    if (initialized_)
        return;
    initialized_ = true;
    initializedAt_ = eng_.time().unscaledTime;
    eng_.Extension<AnalyticsLog>().Write("publisher", "initialize");
}

// Initialised at 10.0 s, it turns ready in the first frame that ends at 10.25 s or later. ready_
// is set before the listener runs, so the listener already sees IsReady() as true.
void PublisherSdk::EndOfFrame() {
    if (!initialized_ || ready_ || eng_.time().unscaledTime - initializedAt_ < kReadyDelay)
        return;
    ready_ = true;
    eng_.Extension<AnalyticsLog>().Write("publisher", "ready");
    if (listener_)
        listener_();
}

void PublisherSdk::NotifyLevelStart(int level, std::string_view) {
    eng_.Extension<AnalyticsLog>().Write("publisher", "level_start", level);
}

void PublisherSdk::NotifyLevelFail(int level, std::string_view) {
    eng_.Extension<AnalyticsLog>().Write("publisher", "level_fail", level);
}

void PublisherSdk::NotifyLevelComplete(int level, std::string_view) {
    eng_.Extension<AnalyticsLog>().Write("publisher", "level_complete", level);
}

}  // namespace engine
