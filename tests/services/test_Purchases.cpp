// Purchases from the scripts' side: LuaHelper.InitIAP / BuyPoint /
// FinishBuy over the stand-in store, with Google and Apple receipts.
#include "ServicesFixture.h"

#include "engine/Application.h"
#include "services/GoogleIAP.h"
#include "services/NexoIAP.h"

namespace services_tests {
namespace {

// Base of the purchase tests. A test scripts the store's outcome per product, initialises through
// Lua and buys by index. The Lua tables "bought" and "failed" collect what the two callbacks
// receive. Between the report of a purchase and FinishBuy, NexoIAP keeps the order id with its
// product id in m_Products.
class PurchaseTest : public ServicesTest {
protected:
    void SetUp() override {
        // The base has to be set up first, since the store and the Lua state are used right after
        // it. The products are added in the order in which BuyPoint numbers them.
        ServicesTest::SetUp();
        for (const char* id : {"point1", "point2", "point3"}) platform.store->AddProduct(id);
        lua.DoString("bought = {} failed = {}");
    }
    // InitIAP from Lua with the three products; the store answers next frame.
    void Init(const std::string& publicKey = "PUBLIC-KEY") {
        // The success callback joins all its arguments with '|', so a test sees how many values
        // arrived as well as what they were. The key is pasted between single quotes in the Lua
        // text and must not contain one itself.
        lua.DoString(
            "LuaHelper.InitIAP(function(...) bought[#bought+1] = table.concat({...}, '|') end, "
            "function(e, r) failed[#failed+1] = e .. '|' .. r end, nil, {'point1', 'point2', 'point3'}, '" +
            publicKey + "')");
        Frames(1);
    }
    std::string Bought() { return lua.DoString("return table.concat(bought, ';')").at(0).AsString(); }
    // The index counts from 1, as in Lua: Buy(2) buys point2. The one frame after it lets the
    // store's answer arrive.
    void Buy(int index) {
        lua.DoString("LuaHelper.BuyPoint(" + std::to_string(index) + ")");
        Frames(1);
    }
};

TEST_F(PurchaseTest, GooglePurchaseIsReportedAndStaysPendingUntilFinishBuy) {
    platform.store->purchases["point2"].orderId = "GPA.1234";
    Init();
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "NexoIAP Init"));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "NexoIAP OnInitialized"));
    EXPECT_EQ(platform.store->declared, (std::vector<std::string>{"point1", "point2", "point3"}));
    Buy(2);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "NexoIAP  BuyPoint: point2 Purchasing product : 'point2'"));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "NexoIAP Purchase id: point2"));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "NexoIAP Purchase transactionID: GPA.1234"));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "NexoIAP store: GooglePlay"));
    const std::string inner = R"({"orderId":"GPA.1234","productId":"standin.point2","purchaseToken":"stand-in-purchase-token-GPA.1234"})";
    // A Google purchase gives four values: order id, product id, signature and the inner receipt.
    // The scripts get their own id, point2, while the receipt names the store's id,
    // standin.point2.
    EXPECT_EQ(Bought(), "GPA.1234|point2|stand-in-signature-GPA.1234|" + inner);
    EXPECT_TRUE(platform.store->confirmed.empty());

    // FinishBuy is given the order id and finds the product through m_Products. Only then is the
    // purchase confirmed at the store, and the entry is removed.
    lua.DoString("LuaHelper.FinishBuy('GPA.1234')");
    EXPECT_EQ(platform.store->confirmed, (std::vector<std::string>{"point2"}));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "NexoIAP FinishBuy transactionID : GPA.1234"));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "NexoIAP FinishBuy productID : point2"));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "NexoIAP FinishBuy ConfirmPendingPurchase : point2"));
    EXPECT_TRUE(orv::NexoIAP::instance().m_Products.empty());
}

TEST_F(PurchaseTest, AppleReceiptGivesThreeValues) {
    // The platform and the store name are both switched before Init. The report then ends after
    // the signature, without the inner receipt that Google adds.
    engine->application().SetPlatform(engine::Platform::IOS);
    platform.store->storeName = orv::kAppleStoreName;
    platform.store->purchases["point1"].orderId = "1000000123";
    Init();
    Buy(1);
    EXPECT_EQ(Bought(), "1000000123|point1|stand-in-signature-1000000123");
}

TEST_F(PurchaseTest, OutOfRangeIndexesBuyNothing) {
    Init();
    // The log shows the index after one has been taken off: 0 becomes -1 and 4 becomes 3, while
    // three products allow 0 to 2.
    const std::pair<int, const char*> cases[] = {{0, "NexoIAP No Index : -1"}, {4, "NexoIAP No Index : 3"}};
    for (const auto& [index, text] : cases) {
        Buy(index);
        EXPECT_TRUE(log.Contains(engine::LogType::Log, text)) << index;
    }
    EXPECT_TRUE(platform.store->started.empty());
}

TEST_F(PurchaseTest, FinishBuyWithAnUnknownOrderConfirmsNothing) {
    Init();
    Buy(1);
    lua.DoString("LuaHelper.FinishBuy('no-such-order')");
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "NexoIAP FinishBuy can't get productID "));
    EXPECT_TRUE(platform.store->confirmed.empty());
    // The real purchase stays recorded, so a later FinishBuy with the right order id can still
    // find it.
    EXPECT_EQ(orv::NexoIAP::instance().m_Products.size(), 1u);
}

TEST_F(PurchaseTest, DuplicateOrderKeepsTheFirstProductAndReportsTwice) {
    platform.store->purchases["point3"].outcome = orv::DesktopStore::Outcome::Duplicate;
    platform.store->purchases["point3"].orderId = "GPA.DUP";
    Init();
    // Written directly into the map, so this entry makes no callback of its own. Both reports
    // counted below therefore come from the single Buy(3), and point3 must not replace point1
    // under the same order id.
    orv::NexoIAP::instance().m_Products["GPA.DUP"] = "point1";  // a first report of the same order
    Buy(3);
    EXPECT_EQ(orv::NexoIAP::instance().m_Products.at("GPA.DUP"), "point1");
    EXPECT_EQ(lua.DoString("return #bought").at(0).AsNumber(), 2);
}

TEST_F(PurchaseTest, GoogleReceiptWithoutOrderIdMakesNoCall) {
    platform.store->purchases["point1"].receiptWithoutOrderId = true;
    Init();
    Buy(1);
    // The product line in the log proves that the purchase arrived. It is dropped afterwards
    // because there is no order id to report or to record it under.
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "NexoIAP Purchase id: point1"));
    EXPECT_EQ(Bought(), "");
    EXPECT_TRUE(orv::NexoIAP::instance().m_Products.empty());
}

TEST_F(PurchaseTest, PendingPaymentIsReportedOnlyOnceTheStoreDeliversIt) {
    platform.store->purchases["point1"].outcome = orv::DesktopStore::Outcome::Pending;
    platform.store->purchases["point1"].orderId = "GPA.LATER";
    Init();
    Buy(1);
    EXPECT_EQ(Bought(), "");
    // The purchase was started earlier, and its report comes through the same callback once the
    // payment is completed, without another BuyPoint.
    platform.store->CompletePending();
    Frames(1);
    // Compares just the order and product id: "GPA.LATER|point1" is 9 + 1 + 6 = 16 characters.
    EXPECT_EQ(Bought().substr(0, 16), "GPA.LATER|point1");
}

TEST_F(PurchaseTest, FailedPurchaseIsOnlyLogged) {
    auto& script = platform.store->purchases["point1"];
    script.outcome = orv::DesktopStore::Outcome::Failure;
    script.failure = orv::PurchaseFailure::PaymentRefused;
    script.errorCode = "E42";
    script.failureDescription = "card expired";
    Init();
    Buy(1);
    EXPECT_TRUE(log.Contains(engine::LogType::Log,
                             "NexoIAP OnPurchaseFailed: FAIL. Product: 'standin.point1', PurchaseFailureReason: PaymentRefused"));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "NexoIAP Store specific error code: E42"));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "NexoIAP Purchase failure description message: card expired"));
    EXPECT_EQ(Bought(), "");
    // The second callback given to InitIAP is not called for a refused purchase, so a script
    // waiting for it hears nothing.
    EXPECT_EQ(lua.DoString("return #failed").at(0).AsNumber(), 0);
}

// Walks through the refusals in order, and the order matters: the first two requests must come
// before any InitIAP. The next group runs after an InitIAP with an empty key, when there is an
// object to ask but no store controller, and the last one has a key but no products.
TEST_F(PurchaseTest, RequestsBeforeOrWithoutInitialisationAreRefused) {
    lua.DoString("LuaHelper.BuyPoint(1)");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "cashFlowFunction == null"));
    lua.DoString("LuaHelper.FinishBuy('x')");  // no crash before Init
    Init("");
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "NexoIAP need valid public key."));
    lua.DoString("LuaHelper.BuyPoint(1)");
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "NexoIAP Is Not Init"));
    lua.DoString("LuaHelper.FinishBuy('x')");
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "NexoIAP FinishBuy storeController is null"));
    lua.DoString("LuaHelper.InitIAP(nil, nil, nil, {}, 'KEY')");
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "NexoIAP need product"));
}

TEST_F(PurchaseTest, InitialisationFailuresAreExplained) {
    const std::pair<orv::StoreInitFailure, const char*> cases[] = {
        {orv::StoreInitFailure::StoreUnavailable, "NexoIAP Billing disabled!"},
        {orv::StoreInitFailure::NoProducts, "NexoIAP No products available for purchase!"},
        {orv::StoreInitFailure::UnknownApp, "NexoIAP Is your App correctly uploaded on the relevant publisher console?"}};
    for (const auto& [reason, text] : cases) {
        // The reason has to be in place before Init, which triggers the failing start. Each round
        // initialises again, so a failed attempt does not block the next one.
        platform.store->initFailure = reason;
        Init();
        EXPECT_TRUE(log.Contains(engine::LogType::Log, std::string("NexoIAP OnInitializeFailed InitializationFailureReason :") +
                                                           orv::ToString(reason)));
        // An unknown app is logged as an error, the other two reasons as ordinary log lines.
        EXPECT_TRUE(log.ContainsFragment(reason == orv::StoreInitFailure::UnknownApp ? engine::LogType::Error
                                                                                      : engine::LogType::Log,
                                         text));
        EXPECT_EQ(orv::NexoIAP::storeController, nullptr);
    }
}

TEST_F(PurchaseTest, UnavailableProductIsNotBought) {
    // Entry 0 of the catalogue is point1, the product that Buy(1) asks for. The request is refused
    // before the store starts a purchase.
    platform.store->catalogue[0].availableToPurchase = false;
    Init();
    Buy(1);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "NexoIAP BuyProductID: FAIL. Not purchasing product, either is not "
                                                   "found or is not available for purchase"));
    EXPECT_TRUE(platform.store->started.empty());
}

TEST_F(PurchaseTest, DesktopPlatformWithoutGooglePlayLeavesPurchasesUnreported) {
    // Nothing but the platform differs from the Google test, so it is the platform that keeps the
    // purchase from being reported.
    engine->application().SetPlatform(engine::Platform::LinuxDesktop);
    Init();
    Buy(1);
    EXPECT_EQ(Bought(), "");
}

TEST(GoogleIAPTest, LogsAndPassesFailuresToTheScripts) {
    engine::LogCapture log;
    std::vector<std::string> failures;
    // A C++ function takes the place of the Lua callback. The arguments arrive as variants, the
    // message as a string and the code as a 64-bit integer, and std::get throws if either has
    // another type.
    orv::CashFlowManager::luaBuyPointFail = [&](const std::vector<orv::ScriptArg>& a) {
        failures.push_back(std::get<std::string>(a[0]) + "|" + std::to_string(std::get<std::int64_t>(a[1])));
    };
    orv::GoogleIAP iap;
    iap.Init({std::vector<std::string>{"a"}, std::string()});
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Need valid public key."));
    iap.Init({std::vector<std::string>{"a"}, std::string("key")});
    // Index 2 becomes 1, which is outside the list of one product.
    iap.BuyPoint({std::int64_t{2}});
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "No Index : 1"));
    iap.consumePurchaseFailedEvent("x");
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "consumePurchaseFailedEventx"));
    iap.purchaseFailedEvent("declined", 7);
    EXPECT_EQ(failures, (std::vector<std::string>{"declined|7"}));
    // The callback is held in a static member and refers to the local "failures", so it has to be
    // dropped before this test returns.
    orv::CashFlowManager::Reset();
}

}  // namespace
}  // namespace services_tests
