#pragma once
// Writes objects and data assets back in the content format, so code-made or edited content can
// be saved and read again (tools, generated levels, tests of the format).
#include <string>

#include "engine/content/asset.h"
#include "engine/core/game_object.h"

namespace engine {

class Engine;

class ContentWriter {
public:
    explicit ContentWriter(Engine& engine) : engine_(engine) {}

    // A template file of the tree under `root`. References inside the tree become "@id"s,
    // references to loaded templates and assets "asset:path"; a reference to any other object
    // cannot be written and fails with `error` naming the object path and field.
    bool WriteTemplate(const GameObject& root, std::string& out, std::string& error) const;
    // A data asset file.
    bool WriteAsset(const Asset& asset, std::string& out, std::string& error) const;

private:
    Engine& engine_;
};

}  // namespace engine
