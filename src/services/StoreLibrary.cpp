/*
 * Turns the store's failure codes into texts spelled like their enumerators.
 */
#include "services/StoreLibrary.h"

namespace orv {

const char* ToString(StoreInitFailure reason) {
    switch (reason) {
        case StoreInitFailure::StoreUnavailable: return "StoreUnavailable";
        case StoreInitFailure::NoProducts: return "NoProducts";
        case StoreInitFailure::UnknownApp: return "UnknownApp";
    }
    // Reached only by a value outside the enumerators, such as a cast integer. The switch has no
    // default case, so compilers can warn when a new enumerator is left out.
    return "Unknown";
}

const char* ToString(PurchaseFailure reason) {
    switch (reason) {
        case PurchaseFailure::CancelledByPlayer: return "CancelledByPlayer";
        case PurchaseFailure::PaymentRefused: return "PaymentRefused";
        case PurchaseFailure::ItemNotOffered: return "ItemNotOffered";
        case PurchaseFailure::RepeatedOrder: return "RepeatedOrder";
        case PurchaseFailure::StoreError: return "StoreError";
    }
    return "Unknown";
}

}  // namespace orv
