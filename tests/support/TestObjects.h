// Small SpaceObject kinds for tests: they record what the list walks did to them.
#pragma once

#include "core/SpaceObject.h"

#include <cmath>
#include <string>
#include <vector>

class ProbeObject : public SpaceObject {
public:
    int typeId;                    // what type() returns
    std::vector<std::string>* log; // shared record of calls, may be null
    std::string name;

    ProbeObject(const Vec4& position, const std::string& name_ = "",
                std::vector<std::string>* log_ = nullptr, int typeId_ = 9)
        : SpaceObject(position), typeId(typeId_), log(log_), name(name_) {}

    ~ProbeObject() override { record("delete"); }

    int type() const override { return typeId; }
    void record(const std::string& what) {
        if (log)
            log->push_back(what + ":" + name);
    }
    void interact(SpaceObject* other) override {
        if (log)
            log->push_back("interact:" + name + ">" + static_cast<ProbeObject*>(other)->name);
    }
    void move(float dt) override {
        record("move");
        SpaceObject::move(dt);
    }
    void update(float) override { record("update"); }
    void draw() override { record("draw"); }
    void beginDraw() override { record("begin"); }
    void endDraw() override { record("end"); }
};

// Deletes every object of the list from root on and forgets the root, so the next test starts
// clean.
// All four lanes are numbers, neither infinite nor NaN.
inline bool isFinite(const Vec4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

inline void clearObjectList() {
    SpaceObject::deleteList();
}
