#include "engine/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include "engine/core/engine.h"

namespace engine {
namespace {

bool Collapsed(const Matrix4& m) {
    return math::CollapsedAxes(m) > 0;
}

// The inverse of a rotate-and-scale part on the axes that still have a length; axes scaled to
// nothing map to nothing instead of dividing by zero.
glm::mat3 PartialInverse(const Matrix4& m) {
    glm::mat3 rows(0.0f);
    for (int c = 0; c < 3; ++c) {
        const Vector3 axis(m[c]);
        const float len2 = glm::dot(axis, axis);
        if (len2 >= math::kCollapsedAxis2)
            rows[c] = axis / len2;
    }
    return glm::transpose(rows);
}

}  // namespace

// A transform still dirty and unread since its last mark has its whole subtree dirty and unread
// too (cleaning or reading a descendant cleans or marks this one): nothing more to mark. A kept
// world rotation marks the chain above it as read, in the same way.
void Transform::MarkDirty() {
    if (dirty_ && !poseSeen_ && !rotationRead_)
        return;
    dirty_ = true;
    poseSeen_ = false;
    rotationKept_ = false;
    rotationRead_ = false;
    ++poseVersion_;
    if (moveList_ && !queued_) {
        queued_ = true;
        moveList_->push_back(this);
    }
    for (Transform* c : children_)
        c->MarkDirty();
}

Transform::~Transform() {
    if (moveList_ && queued_)
        std::erase(*moveList_, this);
}

void Transform::SetMoveList(std::vector<Transform*>* list, void* tag) {
    if (moveList_ && queued_)
        std::erase(*moveList_, this);
    queued_ = false;
    moveList_ = list;
    moveTag_ = list ? tag : nullptr;
    // Marked seen, so that the next change is not taken for one already on the list.
    (void)poseVersion();
}

// Writing the value a transform already has changes no pose: animators, followers and physics
// write every frame, and an unchanged write must not dirty the subtree or look like a move.
void Transform::SetLocalPosition(const Vector3& p) {
    if (p == localPosition_)
        return;
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    const Quaternion n = glm::normalize(q);
    if (n == localRotation_)
        return;
    localRotation_ = n;
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    if (s == localScale_)
        return;
    localScale_ = s;
    MarkDirty();
}

namespace {

// translate * rotate * scale, written out: the same values as the three 4x4 products (the
// skipped terms are exact zeros), at a fraction of the work.
Matrix4 LocalMatrix(const Vector3& p, const Quaternion& q, const Vector3& s) {
    const glm::mat3 r = glm::mat3_cast(q);
    Matrix4 m(1.0f);
    m[0] = Vector4(r[0] * s.x, 0.0f);
    m[1] = Vector4(r[1] * s.y, 0.0f);
    m[2] = Vector4(r[2] * s.z, 0.0f);
    m[3] = Vector4(p, 1.0f);
    return m;
}

// parent * local for a local matrix whose last row is (0, 0, 0, 1), summed in the order of the
// general product so the result is the same.
Matrix4 MulAffine(const Matrix4& a, const Matrix4& b) {
    Matrix4 out;
    for (int j = 0; j < 3; ++j)
        out[j] = a[0] * b[j][0] + a[1] * b[j][1] + a[2] * b[j][2];
    out[3] = a[0] * b[3][0] + a[1] * b[3][1] + a[2] * b[3][2] + a[3];
    return out;
}

}  // namespace

const Matrix4& Transform::localToWorld() const {
    if (dirty_) {
        const Matrix4 local = LocalMatrix(localPosition_, localRotation_, localScale_);
        world_ = parent_ ? MulAffine(parent_->localToWorld(), local) : local;
        dirty_ = false;
    }
    return world_;
}

Matrix4 Transform::worldToLocal() const {
    const Matrix4& m = localToWorld();
    if (!Collapsed(m))
        return glm::inverse(m);
    const glm::mat3 inv = PartialInverse(m);
    Matrix4 out(inv);
    out[3] = Vector4(-(inv * Vector3(m[3])), 1.0f);
    return out;
}

// Under a parent scaled to nothing on some axis (a tower before it pops up) every local
// position along that axis lands on the same world point: the current one is kept there, so
// a write of the world pose loses nothing and puts no NaN into the subtree.
Vector3 Transform::LocalPositionFor(const Vector3& p) const {
    const Matrix4& m = parent_->localToWorld();
    if (!Collapsed(m))
        return parent_->InverseTransformPoint(p);
    const Vector3 now(m * Vector4(localPosition_, 1.0f));
    return localPosition_ + PartialInverse(m) * (p - now);
}

Vector3 Transform::position() const {
    if (!parent_)
        return localPosition_;
    return Vector3(localToWorld()[3]);
}

// Kept until the chain above changes. Multiplied from the own rotation outwards, as always:
// a product built on the parent's kept one would round differently.
Quaternion Transform::rotation() const {
    if (!parent_)
        return localRotation_;
    if (!rotationKept_) {
        Quaternion q = localRotation_;
        for (const Transform* p = parent_; p; p = p->parent_)
            q = p->localRotation_ * q;
        worldRotation_ = q;
        rotationKept_ = true;
        for (const Transform* t = this; t && !t->rotationRead_; t = t->parent_)
            t->rotationRead_ = true;
    }
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_)
        s *= p->localScale_;
    return s;
}

void Transform::SetPosition(const Vector3& p) {
    if (!parent_) {
        SetLocalPosition(p);
        return;
    }
    SetLocalPosition(LocalPositionFor(p));
}

void Transform::SetRotation(const Quaternion& q) {
    if (!parent_) {
        SetLocalRotation(q);
        return;
    }
    SetLocalRotation(glm::inverse(parent_->rotation()) * q);
}

// Both local values depend only on the parent, so they are found first and the subtree is
// marked once.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    const Vector3 lp = parent_ ? LocalPositionFor(p) : p;
    const Quaternion lq = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    if (lp == localPosition_ && lq == localRotation_)
        return;
    localPosition_ = lp;
    localRotation_ = lq;
    MarkDirty();
}

void Transform::Rotate(const Vector3& eulerDeg) {
    SetLocalRotation(localRotation_ * math::Euler(eulerDeg));
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 d = target - position();
    if (glm::length(d) < 1e-6f)
        return;
    SetRotation(math::LookRotation(d, worldUp));
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorld() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocal() * Vector4(p, 1.0f));
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name() == part) {
                next = c;
                break;
            }
        if (!next)
            return nullptr;
        cur = next;
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other)
            return true;
    return false;
}

std::size_t Transform::GetSiblingIndex() const {
    if (!parent_)
        return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<std::size_t>(it - parent_->children_.begin());
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_)
        return;
    if (newParent && newParent->IsChildOf(this))
        return;  // would make a cycle
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    GameObject* go = owner_;
    std::unique_ptr<GameObject> owned;
    Engine* eng = go->engine();
    if (parent_) {
        owned = parent_->owner_->DetachChild(go);
    } else if (eng) {
        auto& roots = const_cast<std::vector<std::unique_ptr<GameObject>>&>(eng->roots());
        for (auto it = roots.begin(); it != roots.end(); ++it)
            if (it->get() == go) {
                owned = std::move(*it);
                roots.erase(it);
                break;
            }
    }
    if (!owned)
        return;  // a template root cannot be reparented by itself
    if (eng)
        eng->NoteStructureChanged();
    if (newParent) {
        newParent->owner_->AddChild(std::move(owned));
    } else if (eng) {
        eng->AddToScene(std::move(owned), nullptr);
    }
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1.0f);
        SetLocalScale(Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                              ps.z != 0 ? ws.z / ps.z : ws.z));
    } else {
        MarkDirty();
    }
}

}  // namespace engine
