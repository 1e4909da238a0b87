#pragma once

namespace Kestrova::Helpers::Extensions {

struct ExtensionsInt {
    // The remainder taken toward the period's sign: Mod(-1, 5) is 4. A zero period gives 0.
    static int Mod(int value, int period) {
        if (period == 0) return 0;
        if (period == -1) return 0;  // INT_MIN % -1 would trap
        return ((value % period) + period) % period;
    }
};

}  // namespace Kestrova::Helpers::Extensions
