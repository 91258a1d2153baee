/*
 * Checks the parameters of purchase requests and logs what is wrong with them. Init keeps the
 * product ids, and BuyPoint tests an index against that list. The event methods log their notice,
 * except a failed purchase, which goes to the fail callback held by CashFlowManager.
 */
#include "services/GoogleIAP.h"

#include "engine/Debug.h"
#include "services/CashFlowManager.h"

namespace orv {

// Old ids are cleared first, so a list without ids leaves none behind. Values of the wrong type
// count as missing. The key is tested before the products, so when both are missing only the key
// message appears.
void GoogleIAP::Init(const CashFlowParameter& parameter) {
    productName.clear();
    if (!parameter.empty())
        if (auto* ids = std::get_if<std::vector<std::string>>(&parameter[0])) productName = *ids;
    const std::string* publicKey = parameter.size() > 1 ? std::get_if<std::string>(&parameter[1]) : nullptr;
    if (!publicKey || publicKey->empty()) engine::Debug::Log("Need valid public key.");
    else if (productName.empty()) engine::Debug::Log("Need product");
}

void GoogleIAP::BuyPoint(const CashFlowParameter& parameter) {
    const std::int64_t* index = parameter.empty() ? nullptr : std::get_if<std::int64_t>(&parameter[0]);
    // Turns the script's index from 1 into a list position. With three products, 3 gives position
    // 2 and passes, while 4 logs "No Index : 3". A missing or non-integer index gives -1.
    const std::int64_t i = index ? *index - 1 : -1;
    if (i < 0 || i >= static_cast<std::int64_t>(productName.size()))
        engine::Debug::Log("No Index : " + std::to_string(i));
}

void GoogleIAP::billingSupportedEvent() { engine::Debug::Log("billingSupportedEvent"); }
void GoogleIAP::billingNotSupportedEvent(const std::string& error) { engine::Debug::Log("billingNotSupportedEvent: " + error); }
void GoogleIAP::queryInventoryFailedEvent(const std::string& error) { engine::Debug::Log("queryInventoryFailedEvent: " + error); }
void GoogleIAP::consumePurchaseFailedEvent(const std::string& error) { engine::Debug::Log("consumePurchaseFailedEvent" + error); }

void GoogleIAP::purchaseFailedEvent(const std::string& error, int response) {
    // The script receives the error text first, then the response code. With an empty callback the
    // failure is dropped.
    if (auto& fail = CashFlowManager::luaBuyPointFail) fail({error, static_cast<std::int64_t>(response)});
}

}  // namespace orv
