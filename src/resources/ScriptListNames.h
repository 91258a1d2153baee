// Names the update routines use on the server and in the data folder.
#pragma once

#include "scripthost/AppConst.h"

namespace orv {

// The script list in the server's "LuaScripts/" folder.
inline constexpr const char* kScriptListName = LuaConst::FileName;
// On an Apple device the scripts are fetched only while this local text
// file is there and not empty (its name is spelled so on purpose: devices
// in the field carry it).
inline constexpr const char* kDownloadResourceMarker = "DonwloadResource";

}  // namespace orv
