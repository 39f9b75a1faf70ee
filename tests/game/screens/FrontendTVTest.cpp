// The front end's TV in the booted game on the null backend, with the store and the statistics put
// back after each test: the eleven pages against their characteristic lines (no missing texts in any
// language), pages of 11 or more, the selection measure, the one-shot tap zones, page 10's option
// feedback, the credits' two conditions, the buy prompt; the shop rows' states, prices, depths and
// slot row; the purchases on the real store, their faults (pies lost, packs overcharged, a refused
// purchase shown as a success); the pet deck and its pictures; the TV dark in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Singleton.h"
#include "engine/core/Translator.h"
#include "engine/input/Controller.h"
#include "engine/menu/MenuItem.h"
#include "engine/scene/entities/EntitySimplePhysics.h"
#include "game/core/Store.h"
#include "game/screens/GravlinGame_tv.h"
#include "game/screens/RulesStates.h"
#include "tests/game/core/BootedGame.h"

namespace
{
using Gravlin::GravlinRulesStateFrontend_c;
using Frontend = GravlinRulesStateFrontend_c;
using Page = Frontend::TVMenuStates;
using Controller = Engine::Controller::Controller_c;
using Drawn = Gravlin::TVText_c::DrawnLine_s;
using Figures = Engine::Templates::Autolist<Engine::Entity::EntitySimplePhysics_c>;

Engine::InAppPurchases::Store& Shop()
{
    return Engine::Templates::Singleton_c<Engine::InAppPurchases::Store>::Instance();
}
Engine::Localisation::Translator& Translate()
{
    return Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance();
}

class FrontendTVTest : public GameTest::BootedGame
{
protected:
    void SetUp() override
    {
        BootedGame::SetUp();
        ASSERT_NE(Frontend::m_thisPtr, nullptr);
        m_savedStore = Shop().GetStoreData();
        m_savedStatistics = Game()->m_statistics->m_data;
        fe = Frontend::m_thisPtr;
        fe->m_tvText.m_drawLog = &log;
        ClearTouches();
        w = Stage::SceneRunner::Instance().GetWinSize().width;
        Engine::InAppPurchases::StoreData fresh;
        fresh.m_purchasedItems = {"Dog.Normal", "Dog.EmptySlot1", "Dog.EmptySlot2", "Dog.EmptySlot3"};
        fresh.m_equippedItems = {"Dog.Normal"};
        Shop().ReplaceStoreData(fresh);
        Game()->m_statistics->m_data = Gravlin::GravlinGameStatisticsData();
        Game()->m_statistics->m_data.m_totalEverPiesEarned = 0;
        Game()->m_statistics->m_data.m_totalEverPiesUsed = 0;
        fe->m_purchaseFeedbackActive = false;
        fe->m_lastPurchasedItem.clear();
    }
    void TearDown() override
    {
        if (fe != nullptr)
        {
            fe->m_tvText.m_drawLog = nullptr;
            Frontend::TurnOffTVText();
            for (int i = 0; i < 60; ++i)
            {
                fe->m_tvText.Tick(kFrame);
            }
        }
        Shop().ReplaceStoreData(m_savedStore);
        Game()->m_statistics->m_data = m_savedStatistics;
        Translate().SetLanguage("English");
        ClearTouches();
    }
    static void ClearTouches()
    {
        Controller& c = Controller::Instance();
        for (int i = 0; i < Controller::kSlotCount; ++i)
        {
            c.m_touchStarted[i] = c.m_touchEnded[i] = c.m_touchDown[i] = c.m_touchClaimed[i] = false;
            c.m_screenDrag[i] = b2Vec2(0.0f, 0.0f);
        }
    }
    // Shows the page and runs the TV until its static is over; then one pass, logged.
    std::vector<Drawn> const& ShowPage(int page)
    {
        Frontend::ChangeTVState(static_cast<Page::Enum>(page), 0.0f);
        for (int i = 0; i < 40; ++i)
        {
            fe->m_tvText.Tick(kFrame);
        }
        return Pass();
    }
    std::vector<Drawn> const& Pass()
    {
        log.clear();
        fe->m_tvText.Tick(kFrame);
        return log;
    }
    bool Has(std::string const& part) const
    {
        return std::any_of(log.begin(), log.end(),
                           [&](Drawn const& d) { return d.m_text.find(part) != std::string::npos; });
    }
    Drawn const* Find(std::string const& part) const
    {
        for (Drawn const& d : log)
        {
            if (d.m_text.find(part) != std::string::npos)
            {
                return &d;
            }
        }
        return nullptr;
    }
    // Every line of the page: passes at scroll offsets from the top to the bottom, logged together.
    void Sweep()
    {
        std::vector<Drawn> all = log;
        float const end = fe->m_tvText.GetMaxScrollOffset();
        for (float offset = 0.0f; offset <= end + 0.3f * w; offset += 0.3f * w)
        {
            fe->m_tvText.m_scrollOffset = offset;
            fe->m_tvText.m_scrollVelocity = 0.0f;
            Pass();
            all.insert(all.end(), log.begin(), log.end());
        }
        log = all;
    }
    // Scrolls the list until the row of id is the highlighted one (at most a page of frames).
    bool Highlight(std::string const& id)
    {
        for (float offset = 0.0f; offset < 40.0f * w; offset += 0.01f * w)
        {
            fe->m_tvText.m_scrollOffset = offset;
            fe->m_tvText.m_scrollVelocity = 0.0f;
            fe->m_tvText.m_snapPoints.clear();
            Pass();
            if (fe->m_highlightedItem == id)
            {
                return true;
            }
        }
        return false;
    }
    void Give(int coins) { Shop().DepositMoney(coins); }
    std::vector<std::string> Deck() const { return Shop().GetEquippedItemsInGroup("Dogs"); }

    Frontend* fe = nullptr;
    std::vector<Drawn> log;
    float w = 0.0f;
    Engine::InAppPurchases::StoreData m_savedStore;
    Gravlin::GravlinGameStatisticsData m_savedStatistics;
};
} // namespace

TEST_F(FrontendTVTest, EveryPageShowsItsLinesInEveryLanguageWithoutMissingTexts)
{
    struct Row
    {
        int page;
        std::vector<std::string> english; // parts of lines the page draws
    };
    std::vector<Row> const rows = {
        {0, {"{TV.SCREEN.IMAGE}"}},
        {1,
         {"{SELECT.TAP}", "{BEXO.NAKED}", "{PLAN}", "{PIE}", "{WHISTLE}", "{COFFIN}", "( Rank 1 )",
          "to rank 2"}},
        {2, {"{SELECT.STATIC}", "{PADLOCK}", "Normal", "Wizard"}},
        {3, {"All time", "Points", "Time played", "Bullion"}},
        {4, {"{SELECT.SHOP}", "Gran", "Snake", "$800"}},
        {5, {"SecondSlot", "{PET.DECK.SLOT}", "CoinMagnet", "Wizard"}},
        {6, {"Quog", "Golden", "{PARACHUTE.QUOG}"}},
        {7, {"{SILVER.COIN}", "$3,000", "(0)", "$6,000", "{WHISTLE}", "{COFFIN}"}},
        {8, {"Sky News", "Year three", "Good luck, Bexo!", "Unlocks the credits"}},
        {9, {"To fall", "{INSTRUCTIONS.FREEFALL.IPAD}", "With the on-screen stick"}},
        {10, {"{TV.SCREEN.IMAGE}"}},
    };
    for (char const* language : {"English", "French", "German"})
    {
        Translate().SetLanguage(language);
        for (Row const& row : rows)
        {
            ShowPage(row.page);
            EXPECT_FALSE(log.empty()) << row.page;
            Sweep();
            if (std::string(language) == "English")
            {
                for (std::string const& part : row.english)
                {
                    EXPECT_TRUE(Has(part)) << "page " << row.page << " lacks " << part;
                }
            }
            for (Drawn const& d : log)
            {
                EXPECT_EQ(d.m_text.find("LOC:"), std::string::npos) << language << " " << d.m_text;
                EXPECT_EQ(d.m_text.find("ERROR"), std::string::npos) << language << " " << d.m_text;
                if (d.m_text.find("ERROR") != std::string::npos || d.m_text.find("LOC:") != std::string::npos)
                {
                    break;
                }
            }
            std::string const ticker = fe->m_tvText.m_nextTickerText;
            EXPECT_EQ(ticker.find("LOC:"), std::string::npos) << language << " " << row.page;
            EXPECT_EQ(ticker.find("ERROR"), std::string::npos) << language << " " << row.page;
        }
    }
    // Switching the language switches the texts.
    Translate().SetLanguage("French");
    ShowPage(8);
    EXPECT_TRUE(Has("Nouvelles du ciel"));
    Translate().SetLanguage("German");
    Pass();
    EXPECT_TRUE(Has("Himmelsnachrichten"));
    // A page of 11 or more lays out nothing.
    for (int page : {11, 12, 1000})
    {
        EXPECT_TRUE(ShowPage(page).empty()) << page;
    }
}

TEST_F(FrontendTVTest, TheSelectionIsOneWithinAHalfRangeAndFallsToZeroAtTheRange)
{
    ShowPage(Page::TV_PALS);
    fe->m_selectionFrameOffset = b2Vec2(-0.18f * w, 0.1f * w);
    struct Row
    {
        float distance; // in w
        float value;
    };
    Row const rows[] = {{0.0f, 1.0f},   {0.04f, 1.0f}, {0.05f, 1.0f},
                        {0.075f, 0.5f}, {0.1f, 0.0f},  {0.3f, 0.0f}};
    for (Row const& row : rows)
    {
        for (float sign : {1.0f, -1.0f})
        {
            fe->m_tvText.m_scrollOffset = 0.0f;
            fe->m_tvText.m_cursor.y = fe->m_tvText.m_position.y + 0.1f * w + sign * row.distance * w;
            EXPECT_NEAR(fe->GetSelectionPercentage(0.0f), row.value, 0.01f) << row.distance;
        }
    }
}

TEST_F(FrontendTVTest, AZoneCountsOnlyATapThatStartsAndEndsInsideIt)
{
    Controller& c = Controller::Instance();
    b2Vec2 const centre(100.0f, 100.0f);
    auto frame = [&](char const* zone)
    {
        bool left = false;
        bool const tapped = fe->ProcessOneShotZone(zone, centre, 20.0f, 10.0f, &left);
        ClearTouches();
        return std::pair<bool, bool>(tapped, left);
    };
    struct Row
    {
        b2Vec2 start, end;
        bool tapped, left;
    };
    Row const rows[] = {
        {b2Vec2(90.0f, 100.0f), b2Vec2(95.0f, 102.0f), true, true},
        {b2Vec2(110.0f, 100.0f), b2Vec2(105.0f, 95.0f), true, false},
        {b2Vec2(90.0f, 100.0f), b2Vec2(90.0f, 120.0f), false, false}, // ends outside
        {b2Vec2(90.0f, 120.0f), b2Vec2(90.0f, 100.0f), false, false}, // starts outside
    };
    for (Row const& row : rows)
    {
        fe->m_oneShotZoneTouch = -1;
        fe->m_oneShotZoneName.clear();
        c.m_touchStarted[4] = true;
        c.m_screenPosition[4] = row.start;
        EXPECT_FALSE(frame("Zone").first);
        c.m_touchEnded[4] = true;
        c.m_screenPosition[4] = row.end;
        auto const [tapped, left] = frame("Zone");
        EXPECT_EQ(tapped, row.tapped) << row.start.x << "," << row.start.y;
        if (tapped)
        {
            EXPECT_EQ(left, row.left);
        }
    }
    // While one zone holds a touch, another takes no new touch.
    fe->m_oneShotZoneTouch = -1;
    fe->m_oneShotZoneName.clear();
    c.m_touchStarted[2] = true;
    c.m_screenPosition[2] = centre;
    frame("First");
    c.m_touchStarted[3] = true;
    c.m_screenPosition[3] = centre;
    EXPECT_FALSE(frame("Second").first);
    EXPECT_EQ(fe->m_oneShotZoneName, "First");
    EXPECT_EQ(fe->m_oneShotZoneTouch, 2);
}

TEST_F(FrontendTVTest, PageTenShowsTheOptionFeedbackForFiveSecondsThenTheTips)
{
    ShowPage(Page::TV_OPTIONS);
    Frontend::m_optionsText = "Options.ControlSensitivity.High";
    Pass();
    EXPECT_EQ(fe->m_tvText.m_nextTickerText, "#FFFFFFHigh    #FFFFFFHigh    ");
    for (int i = 0; i < 5 * 60 + 2 && !Frontend::m_optionsText.empty(); ++i)
    {
        Pass();
    }
    EXPECT_TRUE(Frontend::m_optionsText.empty());
    EXPECT_FLOAT_EQ(Frontend::m_optionsTextTimer, 0.0f);
    Pass();
    EXPECT_EQ(fe->m_tvText.m_nextTickerText, Frontend::GetTipTickerTapeText());
}

TEST_F(FrontendTVTest, TheCreditsNeedRankSevenAndTheQuogParachute)
{
    unsigned plansForRankSeven = 0;
    while (Game()->m_rankManager.GetRawRank() < 7 && plansForRankSeven < 1000000)
    {
        Game()->m_statistics->m_data.TotalSecretPlansSecured = ++plansForRankSeven;
    }
    struct Row
    {
        bool rank7, quog, credits;
    };
    Row const rows[] = {
        {true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (Row const& row : rows)
    {
        Game()->m_statistics->m_data.TotalSecretPlansSecured = row.rank7 ? plansForRankSeven : 0u;
        Engine::InAppPurchases::StoreData data = Shop().GetStoreData();
        std::erase(data.m_purchasedItems, "BexoParachute.Quog");
        if (row.quog)
        {
            data.m_purchasedItems.push_back("BexoParachute.Quog");
        }
        Shop().ReplaceStoreData(data);
        ShowPage(Page::TV_NEWS);
        Sweep();
        EXPECT_EQ(Has("Made by"), row.credits) << row.rank7 << row.quog;
        EXPECT_EQ(Has("Unlocks the credits"), !row.credits) << row.rank7 << row.quog;
    }
}

TEST_F(FrontendTVTest, TheBuyPromptNeedsHalfASecondOfHighlightWithoutADrag)
{
    Give(100000);
    ShowPage(Page::TV_PARACHUTE_SHOP);
    ASSERT_TRUE(Highlight("BexoParachute.Quog"));
    fe->m_buyPromptTimer = 0.0f;
    for (int i = 0; i < 20; ++i)
    {
        Pass();
    }
    fe->m_tvText.m_dragTouch = 5; // a drag while waiting restarts the wait
    Pass();
    EXPECT_FLOAT_EQ(fe->m_buyPromptTimer, 0.0f);
    fe->m_tvText.m_dragTouch = -1;
    int frames = 0;
    while (!fe->m_buyPromptReady && frames < 120)
    {
        Pass();
        ++frames;
    }
    EXPECT_NEAR(frames, 31, 1);
    EXPECT_EQ(fe->m_highlightedItem, "BexoParachute.Quog");
    for (int page : {0, 1, 2, 3, 8, 9, 10})
    {
        ShowPage(page);
        for (int i = 0; i < 40; ++i)
        {
            Pass();
            EXPECT_FALSE(fe->m_buyPromptReady) << page;
        }
    }
}

TEST_F(FrontendTVTest, ShopRowsShowTheirStatesPricesAndDepths)
{
    // Twelve parachute icons at depths -98 to -87 in page order.
    ShowPage(Page::TV_PARACHUTE_SHOP);
    std::vector<int> depths;
    for (Drawn const& d : log)
    {
        if (d.m_text.find("{PARACHUTE.") != std::string::npos)
        {
            depths.push_back(d.m_z);
        }
    }
    std::vector<int> expected;
    for (int z = -98; z <= -87; ++z)
    {
        expected.push_back(z);
    }
    // Only the rows inside the screen are drawn: those that are come first, in order.
    ASSERT_GE(depths.size(), 1u);
    EXPECT_TRUE(std::equal(depths.begin(), depths.end(), expected.begin()));
    EXPECT_EQ(fe->m_parachuteIconDepth, -86);

    // Prices with pies: the Spy parachute costs two pies on top of its coins.
    Give(100000);
    Game()->m_statistics->m_data.m_totalEverPiesEarned = 2;
    ASSERT_TRUE(Highlight("BexoParachute.Spy"));
    EXPECT_TRUE(Has("#00FF00$6,000+#FFFFFF{PIE.SMALL}{PIE.SMALL}"));
    EXPECT_EQ(Frontend::m_validHighlightedItem, "BexoParachute.Spy");
    EXPECT_EQ(fe->m_highlightedItemPiesRequired, 2);
    Game()->m_statistics->m_data.m_totalEverPiesEarned = 1; // one pie short: locked
    Pass();
    EXPECT_TRUE(Has("#FF0000$6,000"));
    EXPECT_EQ(Frontend::m_validHighlightedItem, "");

    // Scarf-only clothes: one rotated scarf at 1.5 times the icon scale, no figure.
    ShowPage(Page::TV_CLOTHES_SHOP);
    EXPECT_TRUE(Has("{BEXO.CLOTHES.SCARF.GRANKNIT}"));
    EXPECT_FALSE(Has("{BEXO.NAKED}"));

    // The pie rows: cash-in shows "(0)" in red; the purchase is buyable at 6000, not at 5999.
    Game()->m_statistics->m_data.m_totalEverPiesEarned = 0;
    Engine::InAppPurchases::StoreData data = Shop().GetStoreData();
    data.m_money = 5999;
    data.m_totalMoneySpent = 0;
    Shop().ReplaceStoreData(data);
    ShowPage(Page::TV_CONSUMABLES);
    Sweep();
    EXPECT_TRUE(Has("{PIE} #FF0000(0)"));
    ASSERT_TRUE(Highlight("CashInPie"));
    EXPECT_EQ(Frontend::m_validHighlightedItem, "");
    ASSERT_TRUE(Highlight("PurchasePie"));
    EXPECT_TRUE(Has("#FF0000$6,000"));
    EXPECT_EQ(Frontend::m_validHighlightedItem, "");
    Give(1);
    Pass();
    EXPECT_TRUE(Has("#00FF00$6,000"));
    EXPECT_EQ(Frontend::m_validHighlightedItem, "PurchasePie");
    EXPECT_NE(fe->m_tvText.m_nextTickerText.find("One pie for 6000 coins   One pie for 6000 coins"),
              std::string::npos);

    // Both pet slots owned: grey slot, the red not-available title, no price, no padlock.
    data = Shop().GetStoreData();
    data.m_purchasedItems.push_back("DogSlots.SecondSlot");
    data.m_purchasedItems.push_back("DogSlots.ThirdSlot");
    Shop().ReplaceStoreData(data);
    ShowPage(Page::TV_PALS_SHOP);
    EXPECT_TRUE(Has("#505050{PET.DECK.SLOT}"));
    EXPECT_TRUE(Has("#FF0000Not for sale yet"));
    fe->m_tvText.m_scrollOffset = 0.0f;
    Pass();
    Drawn const* const slot = Find("{PET.DECK.SLOT}");
    ASSERT_NE(slot, nullptr);
    for (Drawn const& d : log)
    {
        if (std::fabs(d.m_position.y - slot->m_position.y) < 0.1f * w)
        {
            EXPECT_EQ(d.m_text.find("{PADLOCK}"), std::string::npos);
            EXPECT_EQ(d.m_text.find("$"), std::string::npos) << d.m_text;
        }
    }

    // An owned parachute: grey price, no padlock; highlighted and not equipped it is equippable.
    data = Shop().GetStoreData();
    data.m_purchasedItems.push_back("BexoParachute.Quog");
    Shop().ReplaceStoreData(data);
    ShowPage(Page::TV_PARACHUTE_SHOP);
    ASSERT_TRUE(Highlight("BexoParachute.Quog"));
    EXPECT_EQ(Frontend::m_equippableHighlightedItem, "BexoParachute.Quog");
    EXPECT_EQ(Frontend::m_validHighlightedItem, "");
    EXPECT_TRUE(Has("#505050$1,000"));

    // The pal-selection row never records an item and always shows its padlock.
    ShowPage(Page::TV_PALS);
    ASSERT_TRUE(Highlight("Dog.CoinMagnet"));
    EXPECT_EQ(Frontend::m_validHighlightedItem, "");
    EXPECT_EQ(Frontend::m_equippableHighlightedItem, "");
    EXPECT_TRUE(Has("{PADLOCK}"));
}

TEST_F(FrontendTVTest, PurchasesOnTheRealStore)
{
    auto& stats = Game()->m_statistics->m_data;
    auto buy = [&](std::string const& id, int pies = 0)
    {
        Frontend::m_validHighlightedItem = id;
        fe->m_highlightedItemPiesRequired = pies;
        Frontend::PurchaseHighlightedItem(false, true);
    };
    // A pie for 6000 coins, with 6000 and with 5999.
    Give(6000);
    buy("PurchasePie");
    EXPECT_EQ(Shop().GetBalance(), 0);
    EXPECT_EQ(stats.m_totalEverPiesEarned, 1u);
    EXPECT_TRUE(fe->m_purchaseFeedbackActive);
    unsigned const celebrations = fe->m_purchaseCelebrations;
    fe->m_purchaseFeedbackActive = false;
    Give(5999);
    buy("PurchasePie");
    EXPECT_EQ(Shop().GetBalance(), 5999);
    EXPECT_EQ(stats.m_totalEverPiesEarned, 1u);
    EXPECT_FALSE(fe->m_purchaseFeedbackActive); // nothing bought, nothing shown
    EXPECT_EQ(fe->m_purchaseCelebrations, celebrations);

    // Cashing in with two pies leaves one and adds 3000 to the balance and the career coins.
    stats.m_totalEverPiesEarned = 2;
    stats.m_totalEverPiesUsed = 0;
    unsigned const coins = stats.TotalCoinsCollected;
    buy("CashInPie");
    EXPECT_EQ(stats.m_totalEverPiesEarned - stats.m_totalEverPiesUsed, 1u);
    EXPECT_EQ(Shop().GetBalance(), 5999 + 3000);
    EXPECT_EQ(stats.TotalCoinsCollected, coins + 3000);

    // A parachute with one pie: the pie spent, the parachute owned and equipped in place.
    Shop().EquipStoreItem("BexoParachute.NormalChute");
    buy("BexoParachute.Banana", 1);
    EXPECT_TRUE(Shop().HaveIPurchasedStoreItem("BexoParachute.Banana"));
    EXPECT_EQ(Shop().GetEquippedItemsInGroup("BexoParachutes"),
              std::vector<std::string>{"BexoParachute.Banana"});
    EXPECT_EQ(stats.m_totalEverPiesEarned - stats.m_totalEverPiesUsed, 0u);

    // A pack charged each time it is bought.
    Give(10000);
    std::int64_t balance = Shop().GetBalance();
    buy("DogWhistles.DogWhistles+30");
    buy("DogWhistles.DogWhistles+30");
    EXPECT_EQ(stats.m_totalEverDogWhistlesEarned, 60u);
    EXPECT_EQ(Shop().GetBalance(), balance - 2 * 4000);
}

TEST_F(FrontendTVTest, ARefusedPurchaseKeepsPiesAndCoinsAndShowsNothing)
{
    auto& stats = Game()->m_statistics->m_data;
    stats.m_totalEverPiesEarned = 3;
    // Too few coins for the parachute: the store refuses it and the pies stay.
    Give(100);
    Frontend::m_validHighlightedItem = "BexoParachute.Spy";
    fe->m_highlightedItemPiesRequired = 2;
    unsigned const celebrations = fe->m_purchaseCelebrations;
    Frontend::PurchaseHighlightedItem(false, true);
    EXPECT_EQ(stats.m_totalEverPiesUsed, 0u);
    EXPECT_FALSE(Shop().HaveIPurchasedStoreItem("BexoParachute.Spy"));
    EXPECT_FALSE(fe->m_purchaseFeedbackActive);
    EXPECT_EQ(fe->m_purchaseCelebrations, celebrations);

    // A stale highlight of a pack that the balance no longer covers: nothing is charged.
    for (char const* pack : {"DogWhistles.DogWhistles+10", "Coffins.Coffins+20"})
    {
        Frontend::m_validHighlightedItem = pack;
        Frontend::PurchaseHighlightedItem(false, false);
        Frontend::PurchaseHighlightedItem(false, false); // twice in one frame
    }
    EXPECT_EQ(Shop().GetBalance(), 100);
    EXPECT_EQ(stats.m_totalEverDogWhistlesEarned, 0u);
    EXPECT_EQ(stats.m_totalEverCoffinsEarned, 0u);
    EXPECT_EQ(fe->m_purchaseCelebrations, celebrations);

    // No pie to cash in.
    stats.m_totalEverPiesUsed = 3;
    Frontend::m_validHighlightedItem = "CashInPie";
    Frontend::PurchaseHighlightedItem(false, false);
    EXPECT_EQ(Shop().GetBalance(), 100);
    EXPECT_EQ(fe->m_purchaseCelebrations, celebrations);

    // A pal that could not be paid for does not push the seated pal out of the deck.
    Frontend::m_validHighlightedItem = "Dog.Wizard";
    fe->m_highlightedItemPiesRequired = 0;
    Frontend::PurchaseHighlightedItem(false, false);
    EXPECT_EQ(Deck(), std::vector<std::string>{"Dog.Normal"});
}

TEST_F(FrontendTVTest, ThePurchaseFeedbackRunsHalfASecondAndThePadlockFliesOff)
{
    Give(10000);
    Frontend::m_validHighlightedItem = "BexoParachute.Quog";
    fe->m_highlightedItemPiesRequired = 0;
    Frontend::PurchaseHighlightedItem(false, true);
    ASSERT_TRUE(fe->m_purchaseFeedbackActive);
    EXPECT_EQ(fe->m_lastPurchasedItem, "BexoParachute.Quog");
    fe->AdvancePurchaseFeedback(0.1f);
    EXPECT_FLOAT_EQ(fe->m_padlockOffset.x, 0.0f); // still waiting 0.15 s
    fe->AdvancePurchaseFeedback(0.0f);            // a frame without time changes nothing
    EXPECT_NEAR(fe->m_purchasePulseTime, 0.1f, 1e-5f);
    fe->AdvancePurchaseFeedback(0.1f);
    EXPECT_NEAR(fe->m_padlockOffset.x, 0.05f * 0.5f * w, 0.01f);
    fe->AdvancePurchaseFeedback(0.5f);
    EXPECT_FALSE(fe->m_purchaseFeedbackActive);
    EXPECT_FLOAT_EQ(fe->m_purchasePulseTime, 0.5f);
    EXPECT_FLOAT_EQ(fe->m_padlockSpinTime, 0.5f);
}

TEST_F(FrontendTVTest, TheDeckTakesNewPalsAndSlots)
{
    auto own = [](std::string const& id)
    {
        Engine::InAppPurchases::StoreData data = Shop().GetStoreData();
        data.m_purchasedItems.push_back(id);
        Shop().ReplaceStoreData(data);
    };
    // One slot: a new pal replaces the seated one.
    own("Dog.Biker");
    fe->AddDogToFreeSlot("Dog.Biker");
    EXPECT_EQ(Deck(), std::vector<std::string>{"Dog.Biker"});

    // The second slot with one owned pal outside the deck: that pal sits in slot 1.
    Give(5000);
    Frontend::m_validHighlightedItem = "DogSlots.SecondSlot";
    Frontend::PurchaseHighlightedItem(false, false);
    EXPECT_EQ(Deck(), (std::vector<std::string>{"Dog.Biker", "Dog.Normal"}));

    // The third slot with no pal left: the slot holds its placeholder.
    Give(20000);
    Frontend::m_validHighlightedItem = "DogSlots.ThirdSlot";
    Frontend::PurchaseHighlightedItem(false, false);
    EXPECT_EQ(Deck(), (std::vector<std::string>{"Dog.Biker", "Dog.Normal", "Dog.EmptySlot3"}));

    // A pal from slot 0 moved to slot 2: slot 0 becomes its placeholder.
    std::size_t const figures = Figures::Size();
    fe->AddDogToSlot("Dog.Biker", 2);
    EXPECT_EQ(Deck(), (std::vector<std::string>{"Dog.EmptySlot1", "Dog.Normal", "Dog.Biker"}));
    EXPECT_EQ(Figures::Size(), figures + 1); // the moved pal's figure
    // A pal not owned is not seated: nobody is thrown out.
    fe->AddDogToSlot("Dog.Wizard", 1);
    EXPECT_EQ(Deck(), (std::vector<std::string>{"Dog.EmptySlot1", "Dog.Normal", "Dog.Biker"}));
}

TEST_F(FrontendTVTest, ThePetSlotPicturesFollowTheDeck)
{
    auto decals = [&](int slot) { return Game()->TVMenus().petSlotItems[slot]->m_decals.size(); };
    struct Row
    {
        std::vector<std::string> owned;
        std::vector<std::string> deck;
        std::size_t slot0, slot1, slot2;
    };
    Row const rows[] = {
        {{}, {"Dog.Normal"}, 2, 1, 1},
        {{"DogSlots.SecondSlot"}, {"Dog.Normal", "Dog.EmptySlot2"}, 2, 0, 1},
        {{"Dog.Biker", "Dog.Pirate", "Dog.Girl", "DogSlots.SecondSlot", "DogSlots.ThirdSlot"},
         {"Dog.Normal", "Dog.Biker", "Dog.Pirate", "Dog.Girl"},
         2,
         2,
         2},
    };
    for (Row const& row : rows)
    {
        Engine::InAppPurchases::StoreData data;
        data.m_purchasedItems = {"Dog.Normal", "Dog.EmptySlot1", "Dog.EmptySlot2", "Dog.EmptySlot3"};
        data.m_purchasedItems.insert(data.m_purchasedItems.end(), row.owned.begin(), row.owned.end());
        data.m_equippedItems = row.deck;
        Shop().ReplaceStoreData(data);
        Game()->SetupPetSlotDecals();
        EXPECT_EQ(decals(0), row.slot0);
        EXPECT_EQ(decals(1), row.slot1);
        EXPECT_EQ(decals(2), row.slot2);
        EXPECT_LE(Deck().size(), 3u);
    }
    // A deck of four loses its first entry.
    EXPECT_EQ(Deck(), (std::vector<std::string>{"Dog.Biker", "Dog.Pirate", "Dog.Girl"}));
    // Ejecting from slot 1 makes one figure at the button's centre; from -1 or 3, none.
    std::size_t const before = Figures::Size();
    Game()->EjectDogFromSlot(-1, "Dog.Biker");
    Game()->EjectDogFromSlot(3, "Dog.Biker");
    Game()->EjectDogFromSlot(1, "BexoParachute.Quog");
    EXPECT_EQ(Figures::Size(), before);
    Game()->EjectDogFromSlot(1, "Dog.Biker");
    ASSERT_EQ(Figures::Size(), before + 1);
    b2Vec2 const centre = Game()->GetPetSlotPosition(1);
    Engine::Entity::EntitySimplePhysics_c const* const figure =
        Figures::FindFirst([&](Engine::Entity::EntitySimplePhysics_c* e)
                           { return e->GetPosition().x == centre.x && e->GetPosition().y == centre.y; });
    ASSERT_NE(figure, nullptr);
    EXPECT_GT(figure->m_velocity.x, 0.0f);     // thrown to the right
    EXPECT_LT(figure->m_acceleration.y, 0.0f); // and falling
}

TEST_F(FrontendTVTest, TheStaticOperationsDoNothingWithoutAFrontEnd)
{
    Frontend* const live = Frontend::m_thisPtr;
    Frontend::m_thisPtr = nullptr;
    Frontend::ChangeTVState(Page::TV_NEWS, 0.0f);
    Frontend::TurnOffTVText();
    Frontend::ClearTVState();
    Frontend::m_validHighlightedItem = "PurchasePie";
    Give(6000);
    Frontend::PurchaseHighlightedItem(false, true);
    Frontend::EquipHighlightedItem();
    Frontend::m_thisPtr = live;
    EXPECT_EQ(Shop().GetBalance(), 6000);
    EXPECT_FALSE(live->m_tvText.m_active);
}

TEST_F(FrontendTVTest, TheFrontEndTVStaysDarkUntilAPageIsShown)
{
    EXPECT_FALSE(fe->m_tvText.m_active);
    log.clear();
    Frames(3); // whole frames of the front end
    EXPECT_TRUE(log.empty());
}
