// A notification sent through the facade, and the commands that handle them.
#pragma once

#include <any>
#include <string>

namespace orv {

struct Notification {
    std::string name;
    std::any body;
    std::string type;
};

// A command is made fresh for each notification it handles.
class ICommand {
public:
    virtual ~ICommand() = default;
    virtual void Execute(const Notification& notification) = 0;
};

}  // namespace orv
