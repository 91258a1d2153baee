// The texts the services read from the platform SDKs and servers: account
// answers, store receipts, the Apple token answer, post bodies, and the
// redaction of secrets in logged answers. The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Debug.h"
#include "services/GuestClass.h"
#include "services/LogRedaction.h"
#include "services/NexoIAP.h"
#include "services/OrvAppleSignIn.h"
#include "services/OrvHttp.h"
#include "services/VantorData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initialiser runs once per process, so the console is switched off on the first
    // input only. The comma expression supplies the value for `quiet`.
    static const bool quiet = (engine::Debug::SetConsole(false), true);
    (void)quiet;
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The remainder gives every byte value a reader: 8 % 6 is 2, so an input starting with 8 goes
    // to the redaction.
    switch (data[0] % 6) {
        case 0:
            if (auto g = orv::GuestClass::FromJson(text)) {
                // Text that is no boolean may raise std::invalid_argument. Other exceptions are
                // not caught here, so they end the run as a finding.
                try {
                    orv::VantorData::ParseBooleanText(g->isGuest, "isGuest");
                } catch (const std::invalid_argument&) {
                }
            }
            (void)orv::JsonTextField(text, "errorMessage");
            break;
        case 1: {
            orv::StoreProduct product{"p", "store.p", true, text, "t"};
            auto info = orv::NexoIAP::CreateReceiptInfo(product);
            // A receipt that reports a cash flow type must also carry an order id.
            if (info.CashFlowType != orv::NexoIAP::eCashFlowType::None && info.OrderId.empty()) __builtin_trap();
            break;
        }
        case 2: {
            const std::string redacted = orv::RedactedJson(text);
            // Holds for empty text too: the redacted form must still contain something.
            if (redacted.empty()) __builtin_trap();
            break;
        }
        case 3:
            // Called without an object, so Reset follows to keep one input's answer from affecting
            // the next.
            orv::OrvAppleSignIn::TakeTokenAnswer(text);
            orv::OrvAppleSignIn::Reset();
            break;
        case 4:
            // The conversion may drop bytes but must not lengthen the text.
            if (orv::OrvHttp::ToAscii(text).size() > text.size()) __builtin_trap();
            break;
        case 5:
            try {
                orv::VantorData::ParseBooleanText(text, "flag");
            } catch (const std::invalid_argument&) {
            }
            break;
    }
    return 0;
}
