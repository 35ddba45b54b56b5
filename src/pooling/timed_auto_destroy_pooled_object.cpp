/*
 * Each activation schedules a named release, which hands the object to the scene's PoolingManager
 * when it fires; without a pool the object is left as it is.
 */
#include "pooling/timed_auto_destroy_pooled_object.h"

#include "pooling/pooling_manager.h"

namespace Corvane::Pooling {

PL_REGISTER_COMPONENT(TimedAutoDestroyPooledObject);

// Named operations are per instance and not copied with the component, so a copy registers its
// own.
TimedAutoDestroyPooledObject::TimedAutoDestroyPooledObject() {
    RegisterInvokable(strReleaseObject, [this] { ReleaseObject(); });
}

TimedAutoDestroyPooledObject::TimedAutoDestroyPooledObject(
    const TimedAutoDestroyPooledObject& other)
    : engine::Component(other), fDestroyAfterSecs(other.fDestroyAfterSecs) {
    // The lambda must capture this copy; one taken over from `other` would release the other
    // object.
    RegisterInvokable(strReleaseObject, [this] { ReleaseObject(); });
}

void TimedAutoDestroyPooledObject::OnEnable() {
    StartTimer();
}

void TimedAutoDestroyPooledObject::StartTimer() {
    // Cancelling first leaves one pending release per object.
    CancelInvoke(strReleaseObject);
    Invoke(strReleaseObject, fDestroyAfterSecs);
}

void TimedAutoDestroyPooledObject::ReleaseObject() {
    if (PoolingManager* pool = PoolingManager::Instance())
        pool->ReleasePooledObject(gameObject(), false);
}

}  // namespace Corvane::Pooling
