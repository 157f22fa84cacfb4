// hklmerge: lines of the listing and of the reflection files, built field by field in one kept
// buffer (no allocation per reflection once the buffer has grown).
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "tools/hklmerge/hklmerge_state.hpp"

namespace Hklmerge {

// The fields follow the edit descriptors Iw, Fw.d and A of the layouts.
struct Line_Writer {
    std::string line;
    void Start() { line.clear(); }
    void I(long long v, int w) { runtime::Append_Integer(line, v, w); }
    void F(float v, int w, int d) { runtime::Append_Fixed(line, v, w, d); }
    void A(std::string_view text) { line.append(text); }
    void Write(int unit) const { runtime::Write_Line(unit, line); }
};

inline Vec3<float> As_Reals(const Vec3<int>& h) { return {float(h[0]), float(h[1]), float(h[2])}; }

}  // namespace Hklmerge
