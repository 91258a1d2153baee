// Socket event codes handed to "Network.OnSocket", and the reasons given to
// the socket client's disconnect handling. The spelling is the scripts'.
#pragma once

namespace orv {

struct Protocal {
    static constexpr int Connect = 101;     // the connection attempt has completed
    static constexpr int Exception = 102;   // reading failed, or the peer broke the framing
    static constexpr int Disconnect = 103;  // the connection was closed for another reason
    static constexpr int Message = 104;     // one complete message (its body is the data)
    static constexpr int Internet = 105;    // the device reports no internet connection
};

enum class DisType { Exception = 0, Disconnect = 1 };

constexpr const char* DisTypeName(DisType type) {
    return type == DisType::Exception ? "Exception" : "Disconnect";
}

}  // namespace orv
