#pragma once
// Position, rotation and scale of a GameObject, relative to its parent, with a cached world matrix.
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;

class Transform final : public Object {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    ~Transform() override;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return owner_; }

    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalEulerAngles(const Vector3& deg) { SetLocalRotation(math::Euler(deg)); }
    Vector3 localEulerAngles() const { return math::EulerAngles(localRotation_); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return math::EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& deg) { SetRotation(math::Euler(deg)); }

    Vector3 forward() const { return rotation() * math::kForward; }
    Vector3 up() const { return rotation() * math::kUp; }
    Vector3 right() const { return rotation() * math::kRight; }
    void SetForward(const Vector3& f) { SetRotation(math::LookRotation(f, math::kUp)); }

    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(const Vector3& eulerDeg);  // in local space
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = math::kUp);

    const Matrix4& localToWorld() const;
    Matrix4 worldToLocal() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const {
        return glm::inverse(rotation()) * d;
    }

    // Hierarchy (ownership lives in GameObject).
    Transform* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    Transform* GetChild(std::size_t i) const { return children_[i]; }
    const std::vector<Transform*>& children() const { return children_; }
    // Direct child by name, or a path "a/b/c" below this transform.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    std::size_t GetSiblingIndex() const;
    Transform* root();
    // Reparents, keeping the world pose when worldPositionStays.
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    // Changes whenever the world pose has changed since it was last read; lets physics see
    // what code moved. Reading marks the chain up to the root as seen, so a subtree nobody
    // watches (animated bones) is marked once and not walked again until somebody looks.
    std::uint32_t poseVersion() const {
        for (const Transform* t = this; t && !t->poseSeen_; t = t->parent_)
            t->poseSeen_ = true;
        return poseVersion_;
    }

    // A list that hears of pose changes (the physics world's, so that its sync touches only
    // what moved): the transform appends itself once whenever its world pose changes (its own
    // write, a parent's, a reparent) and stays on it until the owner takes it with TakeMoved.
    // `tag` is the owner's, read back with moveTag(). nullptr stops watching and leaves the list.
    void SetMoveList(std::vector<Transform*>* list, void* tag = nullptr);
    void* moveTag() const { return moveTag_; }
    bool onMoveList() const { return queued_; }
    // Off the list; the next pose change appends it again (the chain up to the root is marked
    // seen, as by poseVersion(), so that a parent's next change reaches this transform).
    void TakeMoved() {
        queued_ = false;
        (void)poseVersion();
    }

private:
    // The local position that puts this transform at world `p` under its parent.
    Vector3 LocalPositionFor(const Vector3& p) const;

    friend class GameObject;
    friend class Engine;
    void MarkDirty();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1.0f};
    mutable Matrix4 world_{1.0f};
    mutable bool dirty_ = true;
    mutable bool poseSeen_ = false;
    mutable Quaternion worldRotation_{1, 0, 0, 0};  // valid while rotationKept_
    mutable bool rotationKept_ = false;
    // This one or one below keeps a world rotation: a change here must be passed down.
    mutable bool rotationRead_ = false;
    bool queued_ = false;  // on moveList_
    std::uint32_t poseVersion_ = 0;
    std::vector<Transform*>* moveList_ = nullptr;
    void* moveTag_ = nullptr;
};

}  // namespace engine
