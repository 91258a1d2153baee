/*
 * Looks managers up in the single Facade on each call; nothing is cached, so later registrations
 * and removals are seen.
 */
#include "framework/Base.h"

#include "framework/Facade.h"
#include "framework/NotiConst.h"
#include "framework/ScriptHost.h"

namespace orv {

Facade& Base::facade() const { return Facade::Instance(); }

Manager* Base::GetManager(const std::string& name) const { return Facade::Instance().GetManager(name); }

ScriptHost* Base::LuaManager() const { return Facade::Instance().GetManager<ScriptHost>(ManagerName::Lua); }

}  // namespace orv
