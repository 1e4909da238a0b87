#pragma once

#include <array>
#include <string_view>

namespace Kestrova {

// The phones and tablets of the studio registered with the ad network as test devices: they are shown test
// ads only. Nothing in the game reads the list; the publisher SDK keeps its own.
struct KestrovaTestDevices {
    static constexpr std::array<std::string_view, 19> AdmobTestDevices{
        "EF2BDC0DF9AE1C98F52A316E0C43D1BF",
        "0153D7D1E9D369B34E379E449ACBB931",
        "833A67DC4E76268C2024F301C6283694",
        "8C69235D0173C3912C7CA0ACFC33E8D0",
        "e3ddb4fb2da94da349a04abb7b978481",
        "A963B74614D4407E3D808A4F43A87047",
        "588415CAD513E7073E487B922D38F0B6",
        "78003ADB05958B1BC270DC0E93FE8D10",
        "131E7A874EC8B0F91A34AC4462DEC04E",
        "63DE1271BA0EEF7D61BADF616779AEA9",
        "C2BE58408C12549A7849D77EFFD3220F",
        "31D371652DBEC0DBDE02413B21C081C",
        "6A958F94468BAE80AC531A5DC9DC1BD0",
        "E20EA8BEC6039D704D2EAF86947F3000",
        "7DF5ACB0C4EAB3DFF62F9BE6B5FB553E",
        "8db561166e5080692aa4c97ca17b5db4",
        "73FB3AAE9038E12F0EBC976447CA1A23",
        "014DA463881EFA0A14FB9CE0B4411CFC",
        "7F6B08AFE2890FAE175BCB1741F7BF91",
    };
};

}  // namespace Kestrova
