#pragma once

namespace platform {

// A filter draws its display object through a render target with a shader of
// its own. The renderer picks the shader by the concrete filter type.
class FragmentFilter {
public:
    virtual ~FragmentFilter() = default;
};

}  // namespace platform
