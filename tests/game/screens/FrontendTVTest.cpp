// The front end's TV in the booted game on the null backend, with the store and the statistics put
// back after each test: the eleven pages against their characteristic lines (no missing texts in any
// language), pages of 11 or more, the selection measure, the one-shot tap zones, page 10's option
// feedback, the credits' two conditions, the buy prompt; the shop rows' states, prices, depths and
// slot row; the purchases on the real store, their faults (pies lost, packs overcharged, a refused
// purchase shown as a success); the pet deck and its pictures; the TV dark in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Singleton.h"
#include "engine/core/Translator.h"
#include "engine/input/Controller.h"
#include "engine/main/Game.h"
#include "engine/menu/MenuItem.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/entities/EntitySimplePhysics.h"
#include "game/core/RankManager.h"
#include "game/core/Store.h"
#include "game/core/StoreCatalogue.h"
#include "game/screens/GameMenus.h"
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
                TickTV(kFrame);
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
    // One frame of the TV, ended as the scene ends it: the text renderer takes its sprites back.
    void TickTV(float dt)
    {
        fe->m_tvText.Tick(dt);
        Engine::Debug::DebugDraw_c::ProcessStrings(dt);
    }
    // Shows the page and runs the TV until its static is over; then one pass, logged.
    std::vector<Drawn> const& ShowPage(int page)
    {
        Frontend::ChangeTVState(static_cast<Page::Enum>(page), 0.0f);
        for (int i = 0; i < 40; ++i)
        {
            TickTV(kFrame);
        }
        return Pass();
    }
    std::vector<Drawn> const& Pass()
    {
        log.clear();
        TickTV(kFrame);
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

namespace
{
using Type = Gravlin::TVText_c::TextType;

// One step of a page as its layout table gives it: a gap (no text: MoveToNextLine(type, k)) or a
// line with its settings, offsets in multiples of w.
struct PageStep
{
    std::string text;
    Type::Enum type = Type::SMALL;
    float k = 1.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    float scale = 1.0f;
    bool stay = false;
    int z = -4;
    int align = 4;
    bool flicker = false;
};

PageStep Gap(Type::Enum type, float k)
{
    return PageStep{.text = "", .type = type, .k = k};
}

std::string Tr(std::string const& key)
{
    return Translate().LookUp(key);
}

// The lines a pass at scroll offset `scroll` draws for the table: each line at the cursor (or its
// offset from it), drawn when inside the band with 0.06 w of slack, enlarged by 1.1 on a phone
// unless LARGE, and, unless it stays, advancing the cursor by its type's advance times its scale.
std::vector<Drawn> Expected(Gravlin::TVText_c const& tv, std::vector<PageStep> const& steps, float scroll,
                            float flicker)
{
    float const w = Stage::SceneRunner::Instance().GetWinSize().width;
    float const advance[3] = {-0.16f * w, -0.08f * w, -0.05f * w};
    float const size[3] = {280.0f, 90.0f, 50.0f};
    bool const phone = Engine::Game_c::m_device != Engine::Game_c::DEVICE_FAMILY::TABLET;
    float y = tv.m_position.y + 0.42f * w - 0.16f * w;
    std::vector<Drawn> lines;
    for (PageStep const& step : steps)
    {
        if (step.text.empty())
        {
            y += advance[step.type] * step.k;
            continue;
        }
        b2Vec2 const p(tv.m_position.x + step.dx * w, y + scroll + step.dy * w);
        bool const drawn = p.y >= tv.m_position.y - 0.48f * w && p.y <= tv.m_position.y + 0.48f * w;
        float const scale = step.scale * (drawn && phone && step.type != Type::LARGE ? 1.1f : 1.0f);
        if (drawn)
        {
            lines.push_back(Drawn{step.text, step.type, p, scale, scale, step.flicker ? flicker : 1.0f,
                                  size[step.type], step.align, step.z});
        }
        if (!step.stay)
        {
            y += advance[step.type] * scale;
        }
    }
    return lines;
}
} // namespace

// The fixed pages against their layout tables, at scroll offsets from the top to the bottom of each:
// every drawn line's text, place, scale, size, alignment, depth and alpha, in drawing order.
TEST_F(FrontendTVTest, TheFixedPagesDrawTheirTablesLineByLine)
{
    auto& stats = Game()->m_statistics->m_data;
    stats.TotalSecretPlansSecured = 0;
    stats.m_totalEverPiesEarned = 3;
    stats.m_totalEverPiesUsed = 1;
    stats.m_totalEverDogWhistlesEarned = 1236;
    stats.m_totalEverDogWhistlesUsed = 2;
    stats.m_totalEverCoffinsEarned = 7;
    stats.TotalPoints = 1234567;
    stats.TotalTimePlayed = 3725;
    stats.TotalDistanceFallen = 45000;
    stats.TotalGamesPlayed = 12;
    stats.TotalCoinsCollected = 999;
    stats.TotalBullionCollected = 1000;

    std::string const cyan = "#00B4B4";
    std::string const green = "#00FF00";
    auto const screen = []
    {
        return std::vector<PageStep>{Gap(Type::LARGE, 1.4f),
                                     {.text = "{TV.SCREEN.IMAGE}",
                                      .type = Type::MEDIUM,
                                      .scale = 1.5f,
                                      .stay = true,
                                      .flicker = true}};
    };

    // Page 1: the rank, the outfit picture and the stock.
    Gravlin::Rank const* const rank = Game()->m_rankManager.GetRank(1);
    ASSERT_NE(rank, nullptr);
    auto const* const chute =
        Gravlin::GravlinGame_c::GetStoreExtendedBexoParachuteInfo("BexoParachute.NormalChute");
    auto const* const clothes = Gravlin::GravlinGame_c::GetStoreExtendedBexoClothesInfo("BexoClothes.Normal");
    ASSERT_NE(chute, nullptr);
    ASSERT_NE(clothes, nullptr);
    auto const tint = [](Gravlin::StoreTint t) {
        return Engine::Debug::DebugDraw_c::RGBToToken(Stage::Color3B{t.r, t.g, t.b});
    };
    PageStep const tapRight{.text = cyan + "{SELECT.TAP}",
                            .type = Type::MEDIUM,
                            .dx = 0.22f,
                            .dy = 0.01f,
                            .stay = true,
                            .flicker = true};
    PageStep tapLeft = tapRight;
    tapLeft.dx = -0.02f;
    std::vector<PageStep> outfit = {
        Gap(Type::SMALL, 0.5f),
        {.text = rank->m_iconTag, .type = Type::MEDIUM, .dx = -0.22f, .scale = 1.14f, .stay = true},
        {.text = cyan + Tr(rank->m_nameKey),
         .type = Type::MEDIUM,
         .dx = 0.08f,
         .dy = 0.06f,
         .scale = 0.78f,
         .stay = true,
         .flicker = true},
        {.text = cyan + "( " + Tr("TV.Rank") + " 1 )",
         .type = Type::MEDIUM,
         .dx = 0.08f,
         .dy = 0.01f,
         .scale = 0.65f,
         .stay = true,
         .flicker = true},
        Gap(Type::MEDIUM, 0.9f),
        Gap(Type::SMALL, 1.0f),
        {.text = tint(chute->m_tint) + chute->m_iconTag,
         .type = Type::MEDIUM,
         .dx = 0.1f,
         .dy = -0.05f,
         .stay = true,
         .z = -5},
        tapRight,
        tapLeft,
        {.text = tint(clothes->m_tint) + clothes->m_scarfIconTag,
         .dx = 0.155f,
         .dy = -0.17f,
         .scale = 1.8f,
         .stay = true},
    };
    for (std::string const& tag : {std::string("{BEXO.NAKED}"), std::string(clothes->m_bootsIconTag),
                                   std::string(clothes->m_jumperIconTag),
                                   std::string(clothes->m_chuteIconTag), std::string(clothes->m_hatIconTag)})
    {
        outfit.push_back({.text = tag, .dx = 0.105f, .dy = -0.23f, .scale = 1.2f, .stay = true});
    }
    auto const icon = [](char const* tag, float scale)
    { return PageStep{.text = tag, .dx = -0.23f, .scale = scale, .stay = true}; };
    auto const count = [&](char const* n)
    { return PageStep{.text = cyan + n, .dx = -0.16f, .align = 3, .flicker = true}; };
    std::vector<PageStep> const stock = {
        {.text = cyan + "{SELECT.TAP}",
         .dx = 0.175f,
         .dy = -0.23f,
         .scale = 1.2f,
         .stay = true,
         .flicker = true},
        {.text = cyan + "{SELECT.TAP}",
         .dx = 0.035f,
         .dy = -0.23f,
         .scale = 1.2f,
         .stay = true,
         .flicker = true},
        Gap(Type::SMALL, 0.0f),
        icon("{PLAN}", 1.4f),
        count("0"),
        Gap(Type::SMALL, 0.8f),
        icon("{PIE}", 1.4f),
        count("2"),
        Gap(Type::SMALL, 0.8f),
        Gap(Type::SMALL, 0.2f),
        icon("{WHISTLE}", 1.26f),
        Gap(Type::SMALL, -0.2f),
        count("1,234"),
        Gap(Type::SMALL, 0.8f),
        icon("{COFFIN}", 1.4f),
        count("7"),
        Gap(Type::SMALL, 0.1f),
        {.text = cyan + std::to_string(Game()->m_rankManager.GetNumPlansLeftForNextRank()) +
                 "#FFFFFF {PLAN} #00B4B4" + Tr("TV.ToRank") + " 2",
         .type = Type::MEDIUM,
         .dy = -0.01f,
         .scale = 0.65f,
         .stay = true,
         .flicker = true},
    };
    outfit.insert(outfit.end(), stock.begin(), stock.end());

    // Page 3: the career statistics.
    std::vector<PageStep> statistics = {
        {.text = cyan + Tr("Statistics.AllTimeLITE"), .type = Type::MEDIUM, .flicker = true}};
    for (auto const& [name, value] :
         std::vector<std::pair<char const*, char const*>>{{"Points", "1,234,567"},
                                                          {"TimePlayed", "1:02:05"},
                                                          {"Distance", "45,000"},
                                                          {"GamesPlayed", "12"},
                                                          {"Dollars", "999"},
                                                          {"Bullion", "1,000"}})
    {
        statistics.push_back({.text = cyan + Tr(std::string("Statistics.") + name),
                              .dx = -0.3f,
                              .scale = 0.85f,
                              .stay = true,
                              .align = 3,
                              .flicker = true});
        statistics.push_back({.text = std::string("#96C800") + value,
                              .dx = 0.3f,
                              .scale = 0.85f,
                              .stay = true,
                              .align = 5,
                              .flicker = true});
        statistics.push_back(Gap(Type::SMALL, 0.85f));
    }

    // Page 8 without the credits: the news and how to unlock them.
    std::vector<PageStep> news = {
        Gap(Type::SMALL, 1.0f),
        {.text = "#338C4F" + Tr("News.Title"), .type = Type::MEDIUM, .scale = 0.7f, .flicker = true}};
    auto const item = [&](std::string const& colour, std::string const& text)
    { news.push_back({.text = colour + text, .scale = 0.9f, .flicker = true}); };
    char key[32];
    for (auto const& [year, last] :
         std::vector<std::pair<char const*, int>>{{"03", 13}, {"02", 21}, {"01", 3}})
    {
        item(cyan, "");
        for (int i = 1; i <= last; ++i)
        {
            std::snprintf(key, sizeof key, "News.Entry.%s.%02d", year, i);
            item(i == 1 ? "#96C800" : cyan, Tr(key));
        }
    }
    item(cyan, "");
    for (int i = 1; i <= 6; ++i)
    {
        std::snprintf(key, sizeof key, "News.End.%02d", i);
        item(cyan, Tr(key));
    }
    std::vector<PageStep> const unlock = {
        Gap(Type::MEDIUM, 0.5f),
        {.text = cyan + "+ + +", .type = Type::MEDIUM, .flicker = true},
        Gap(Type::SMALL, 1.0f),
        {.text = "#FFFFFF{PARACHUTE.QUOG}",
         .type = Type::MEDIUM,
         .dx = -0.15f,
         .scale = 0.7f,
         .stay = true,
         .z = -5,
         .flicker = true},
        {.text = cyan + "+", .type = Type::MEDIUM, .scale = 0.7f, .stay = true, .flicker = true},
        {.text = "#FFFFFF" + Game()->m_rankManager.GetRank(8)->m_iconTag,
         .type = Type::MEDIUM,
         .dx = 0.15f,
         .scale = 0.7f,
         .stay = true,
         .z = -5,
         .flicker = true},
        {.text = cyan + "8", .type = Type::MEDIUM, .dx = 0.15f, .scale = 0.7f, .stay = true, .flicker = true},
        Gap(Type::SMALL, 2.0f),
        {.text = cyan + Tr("Credits.UnlocksCredits"), .type = Type::MEDIUM, .scale = 0.7f, .flicker = true},
    };
    news.insert(news.end(), unlock.begin(), unlock.end());

    // Page 9: the manual.
    auto const heading = [&](char const* k)
    { return PageStep{.text = cyan + Tr(k), .type = Type::MEDIUM, .scale = 0.8f, .flicker = true}; };
    auto const step = [&](std::string const& text)
    { return PageStep{.text = green + text, .dx = 0.17f, .flicker = true}; };
    auto const picture = [](char const* tag)
    { return PageStep{.text = tag, .type = Type::MEDIUM, .dx = -0.08f}; };
    PageStep const divider{.text = cyan + "+ + +", .type = Type::MEDIUM, .flicker = true};
    std::vector<PageStep> manual = {
        Gap(Type::MEDIUM, 0.5f),
        heading("Manual.ToFreefall"),
        step(Tr("Manual.Tilt")),
        step("+"),
        step(Tr("Manual.Rotate")),
        picture("{INSTRUCTIONS.FREEFALL.IPAD}"),
        Gap(Type::MEDIUM, 1.5f),
        divider,
        heading("Manual.DeployChute"),
        step(Tr("Manual.Hold")),
        step(Tr("Manual.Anywhere")),
        Gap(Type::MEDIUM, 0.5f),
        picture("{INSTRUCTIONS.CHUTE.IPAD}"),
        Gap(Type::MEDIUM, 1.8f),
        divider,
        heading("Manual.BoostDive"),
        step(Tr("Manual.Quick")),
        step(Tr("Manual.Flick")),
        Gap(Type::MEDIUM, 0.5f),
        picture("{INSTRUCTIONS.FASTFALL.IPAD}"),
        Gap(Type::MEDIUM, 1.8f),
        divider,
        Gap(Type::MEDIUM, 0.5f),
    };
    for (char const* k : {"Manual.VirtualJoystick1", "Manual.VirtualJoystick2", "Manual.VirtualJoystick3",
                          "Manual.VirtualJoystick4"})
    {
        manual.push_back({.text = green + Tr(k), .flicker = true});
    }
    manual.push_back(Gap(Type::MEDIUM, 1.8f));

    struct Row
    {
        int page;
        std::vector<PageStep> steps;
    };
    std::vector<Row> const rows = {{0, screen()}, {1, outfit}, {3, statistics},
                                   {8, news},     {9, manual}, {10, screen()}};
    Gravlin::TVText_c& tv = fe->m_tvText;
    for (Row const& row : rows)
    {
        ShowPage(row.page);
        for (int i = 0; i < 30; ++i) // the fade-in done: the fader's alpha is 1
        {
            Pass();
        }
        float const end = tv.GetMaxScrollOffset();
        for (float scroll = 0.0f; scroll <= end + 0.001f; scroll += std::max(0.2f * w, end / 8.0f))
        {
            tv.m_scrollOffset = scroll;
            tv.m_scrollVelocity = 0.0f;
            float const flicker = tv.m_flickerAlpha;
            Pass();
            std::vector<Drawn> const expected = Expected(tv, row.steps, scroll, flicker);
            ASSERT_EQ(log.size(), expected.size()) << "page " << row.page << " at " << scroll;
            for (std::size_t i = 0; i < log.size(); ++i)
            {
                Drawn const& got = log[i];
                Drawn const& want = expected[i];
                std::string const where = "page " + std::to_string(row.page) + " line " + std::to_string(i) +
                                          " " + want.m_text + " at " + std::to_string(scroll);
                EXPECT_EQ(got.m_text, want.m_text) << where;
                EXPECT_EQ(got.m_type, want.m_type) << where;
                EXPECT_NEAR(got.m_position.x, want.m_position.x, 0.01f) << where;
                EXPECT_NEAR(got.m_position.y, want.m_position.y, 0.01f) << where;
                EXPECT_FLOAT_EQ(got.m_scaleX, want.m_scaleX) << where;
                EXPECT_FLOAT_EQ(got.m_scaleY, want.m_scaleY) << where;
                EXPECT_FLOAT_EQ(got.m_alpha, want.m_alpha) << where;
                EXPECT_FLOAT_EQ(got.m_size, want.m_size) << where;
                EXPECT_EQ(got.m_alignment, want.m_alignment) << where;
                EXPECT_EQ(got.m_z, want.m_z) << where;
            }
        }
    }
}

// An item whose unlock rank is the raw rank + 1 is buyable; one rank higher it is locked (red price,
// nothing recorded); the rank lines show while it is not owned, and go once it is.
TEST_F(FrontendTVTest, AnItemUnlocksAtTheRankBeforeItsOwn)
{
    Give(100000);
    Game()->m_statistics->m_data.m_totalEverPiesEarned = 2;
    auto const plansFor = [&](int rawRank)
    {
        unsigned plans = 0;
        Game()->m_statistics->m_data.TotalSecretPlansSecured = 0;
        while (Game()->m_rankManager.GetRawRank() < rawRank && plans < 1000000)
        {
            Game()->m_statistics->m_data.TotalSecretPlansSecured = ++plans;
        }
        return plans;
    };
    // "BexoParachute.Golden" unlocks at rank 15 and costs two pies on top of its coins.
    struct Row
    {
        int rawRank;
        bool buyable;
    };
    for (Row const row : {Row{13, false}, Row{14, true}, Row{15, true}})
    {
        Game()->m_statistics->m_data.TotalSecretPlansSecured = plansFor(row.rawRank);
        ASSERT_EQ(Game()->m_rankManager.GetRawRank(), row.rawRank);
        ShowPage(Page::TV_PARACHUTE_SHOP);
        ASSERT_TRUE(Highlight("BexoParachute.Golden"));
        EXPECT_EQ(Frontend::m_validHighlightedItem, row.buyable ? "BexoParachute.Golden" : "") << row.rawRank;
        EXPECT_TRUE(
            Has(std::string(row.buyable ? "#00FF00" : "#FF0000") + "$6,000+#FFFFFF{PIE.SMALL}{PIE.SMALL}"))
            << row.rawRank;
        EXPECT_TRUE(Has(Game()->m_rankManager.GetRank(15)->m_iconTag)) << row.rawRank;
        EXPECT_TRUE(Has("#FFFFFF15")) << row.rawRank;
    }
    Engine::InAppPurchases::StoreData data = Shop().GetStoreData();
    data.m_purchasedItems.push_back("BexoParachute.Golden");
    Shop().ReplaceStoreData(data);
    ASSERT_TRUE(Highlight("BexoParachute.Golden"));
    EXPECT_FALSE(Has("#FFFFFF15"));
    EXPECT_TRUE(Has("#505050$6,000+#FFFFFF{PIE.SMALL}{PIE.SMALL}"));
}

// The deck cases of the purchases: a new pal fills a free second slot and keeps the first; the pal
// in the target slot is thrown out; two pals that pair make two combo effects; a deck of ten or
// with unknown ids is trimmed to its last three before anything is seated.
TEST_F(FrontendTVTest, TheDeckSeatsPalsAndShowsCombos)
{
    auto own = [](std::vector<std::string> const& ids, std::vector<std::string> const& deck)
    {
        Engine::InAppPurchases::StoreData data;
        data.m_purchasedItems = {"Dog.Normal", "Dog.EmptySlot1", "Dog.EmptySlot2", "Dog.EmptySlot3"};
        data.m_purchasedItems.insert(data.m_purchasedItems.end(), ids.begin(), ids.end());
        data.m_equippedItems = deck;
        Shop().ReplaceStoreData(data);
    };
    own({"DogSlots.SecondSlot", "Dog.Biker"}, {"Dog.Normal", "Dog.EmptySlot2"});
    fe->AddDogToFreeSlot("Dog.Biker");
    EXPECT_EQ(Deck(), (std::vector<std::string>{"Dog.Normal", "Dog.Biker"}));

    // CoinMagnet and Wizard pair: seating the wizard beside the magnet makes the slot's touch effect
    // and one combo effect per pal of the pair; the pal that sat in the slot flies out.
    own({"DogSlots.SecondSlot", "DogSlots.ThirdSlot", "Dog.CoinMagnet", "Dog.Wizard", "Dog.Biker"},
        {"Dog.CoinMagnet", "Dog.Biker", "Dog.EmptySlot3"});
    auto const& effects = Live()->m_effectsManager.GetEffects();
    std::size_t const effectsBefore = effects.size();
    std::size_t const figuresBefore = Figures::Size();
    fe->AddDogToSlot("Dog.Wizard", 1);
    EXPECT_EQ(Deck(), (std::vector<std::string>{"Dog.CoinMagnet", "Dog.Wizard", "Dog.EmptySlot3"}));
    EXPECT_EQ(Figures::Size(), figuresBefore + 1);
    EXPECT_EQ(effects.size(), effectsBefore + 3);
    // The magnet thrown out for the biker: no pair is left, only the touch effect.
    std::size_t const effectsAfter = effects.size();
    fe->AddDogToSlot("Dog.Biker", 0);
    EXPECT_EQ(Deck(), (std::vector<std::string>{"Dog.Biker", "Dog.Wizard", "Dog.EmptySlot3"}));
    EXPECT_EQ(effects.size(), effectsAfter + 1);

    // A deck of ten, some unknown: the oldest go first until three are left.
    own({"DogSlots.SecondSlot", "DogSlots.ThirdSlot", "Dog.CoinMagnet", "Dog.Wizard", "Dog.Biker",
         "Dog.Pirate", "Dog.Girl", "Dog.Spy"},
        {"Dog.Normal", "No.Such.Pal", "Dog.CoinMagnet", "Dog.Wizard", "BexoParachute.Quog", "Dog.Pirate",
         "Dog.Girl", "Dog.Spy", "Dog.Biker", "Also.Unknown"});
    Game()->SetupPetSlotDecals();
    EXPECT_EQ(Deck(), (std::vector<std::string>{"Dog.Girl", "Dog.Spy", "Dog.Biker"}));
    fe->FillAllDogSlots();
    EXPECT_EQ(Deck(), (std::vector<std::string>{"Dog.Girl", "Dog.Spy", "Dog.Biker"}));
}

// Pies used above earned (a damaged save) count as none: no pie row is buyable with pies, none
// cashes in, and the stock reads 0.
TEST_F(FrontendTVTest, PiesUsedAboveEarnedCountAsNone)
{
    auto& stats = Game()->m_statistics->m_data;
    stats.m_totalEverPiesEarned = 1;
    stats.m_totalEverPiesUsed = 5;
    EXPECT_EQ(Game()->m_rankManager.GetNumPiesEarned(), 0);
    Give(100000);
    Frontend::m_validHighlightedItem = "CashInPie";
    Frontend::PurchaseHighlightedItem(false, false);
    EXPECT_EQ(Shop().GetBalance(), 100000);
    EXPECT_EQ(stats.m_totalEverPiesUsed, 5u);
    Frontend::m_validHighlightedItem = "BexoParachute.Spy";
    fe->m_highlightedItemPiesRequired = 2;
    Frontend::PurchaseHighlightedItem(false, false);
    EXPECT_FALSE(Shop().HaveIPurchasedStoreItem("BexoParachute.Spy"));
    EXPECT_EQ(Shop().GetBalance(), 100000);
    ShowPage(Page::TV_CONSUMABLES);
    EXPECT_TRUE(Has("{PIE} #FF0000(0)"));
    ShowPage(Page::TV_OUTFIT);
    EXPECT_TRUE(Has("#00B4B40"));
}

// A frame of dt 0 and one of 0.5 s: the pages lay out soundly, the buy prompt and the option
// feedback count only the time that passed.
TEST_F(FrontendTVTest, FramesOfNoTimeAndOfHalfASecond)
{
    Give(100000);
    ShowPage(Page::TV_PARACHUTE_SHOP);
    ASSERT_TRUE(Highlight("BexoParachute.Quog"));
    fe->m_buyPromptTimer = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        TickTV(0.0f);
    }
    EXPECT_FALSE(fe->m_buyPromptReady);
    EXPECT_FLOAT_EQ(fe->m_buyPromptTimer, 0.0f);
    TickTV(0.5f);
    TickTV(0.5f);
    EXPECT_TRUE(fe->m_buyPromptReady);
    for (Drawn const& d : log)
    {
        EXPECT_TRUE(std::isfinite(d.m_position.x) && std::isfinite(d.m_position.y)) << d.m_text;
    }
    EXPECT_TRUE(std::isfinite(fe->m_tvText.m_scrollOffset));

    ShowPage(Page::TV_OPTIONS);
    Frontend::m_optionsText = "Options.ControlSensitivity.High";
    TickTV(0.0f);
    EXPECT_FLOAT_EQ(Frontend::m_optionsTextTimer, 0.0f);
    for (int i = 0; i < 9; ++i)
    {
        TickTV(0.5f);
    }
    EXPECT_FALSE(Frontend::m_optionsText.empty());
    TickTV(0.5f);
    EXPECT_TRUE(Frontend::m_optionsText.empty());
}

// The pause menu's language button switches every text of the TV: the page, the tips on the ticker
// and the option feedback, from English to French to German and back.
TEST_F(FrontendTVTest, ThePauseMenusLanguageButtonSwitchesTheTVsTexts)
{
    namespace Menus = Gravlin::GameMenus;
    ASSERT_TRUE(Menus::IsBuilt());
    Gravlin::GravlinGameOptionsData const saved = Game()->m_options.m_data;
    Game()->m_options.m_data.CurrentLanguage = 0;
    Menus::ToggleLanguage(*Menus::GetBuilt().language, 0);
    struct Row
    {
        char const* language;
        char const* title; // the news page's title
    };
    Row const rows[] = {
        {"French", "Nouvelles du ciel"}, {"German", "Himmelsnachrichten"}, {"English", "Sky News"}};
    for (Row const& row : rows)
    {
        Menus::ToggleLanguage(*Menus::GetBuilt().language, 1);
        ASSERT_EQ(Translate().GetCurrentLanguage(), row.language);
        ShowPage(Page::TV_NEWS);
        Sweep();
        EXPECT_TRUE(Has(row.title)) << row.language;
        std::string const tips = fe->m_tvText.m_nextTickerText;
        EXPECT_NE(tips.find(Translate().LookUp("Tips.Tip1")), std::string::npos) << row.language;
        for (Drawn const& d : log)
        {
            EXPECT_EQ(d.m_text.find("LOC:"), std::string::npos) << row.language << " " << d.m_text;
        }
    }
    Game()->m_options.m_data = saved;
    Game()->m_options.Save();
    Gravlin::GravlinGame_c::RefreshOptions();
    Frontend::m_optionsText.clear();
}

// In a run the front end's TV stays dark: nothing switches it on, so it draws nothing.
TEST_F(FrontendTVTest, InARunTheFrontEndsTVStaysDark)
{
    ASSERT_TRUE(JumpIntoARun());
    log.clear();
    Frames(120);
    EXPECT_FALSE(fe->m_tvText.m_active);
    EXPECT_TRUE(log.empty());
    Gravlin::RequestRulesState("GameRestarting");
    TestSupport::StepUntil(
        "the front end after the run", [] { return RulesStateName() == "Frontend"; }, [] { Frame(); }, 120);
}

// Every purchase saves what it changed: read back from the game data, the store and the statistics
// hold the bought parachute (equipped), the pie, the pack's whistles and the second slot's deck.
TEST_F(FrontendTVTest, PurchasesAreSavedAsTheyHappen)
{
    auto& stats = Game()->m_statistics->m_data;
    Give(20000);
    auto buy = [&](std::string const& id)
    {
        Frontend::m_validHighlightedItem = id;
        fe->m_highlightedItemPiesRequired = 0;
        Frontend::PurchaseHighlightedItem(false, true);
    };
    buy("BexoParachute.Quog");
    buy("PurchasePie");
    buy("DogWhistles.DogWhistles+10");
    Engine::InAppPurchases::StoreData data = Shop().GetStoreData();
    data.m_purchasedItems.push_back("Dog.Biker");
    Shop().ReplaceStoreData(data);
    buy("DogSlots.SecondSlot");
    std::int64_t const balance = Shop().GetBalance();
    unsigned const pies = stats.m_totalEverPiesEarned;
    unsigned const whistles = stats.m_totalEverDogWhistlesEarned;
    ASSERT_EQ(pies, 1u);
    ASSERT_EQ(whistles, 10u);

    Shop().ReplaceStoreData(Engine::InAppPurchases::StoreData());
    stats = Gravlin::GravlinGameStatisticsData();
    Shop().Load();
    Game()->m_statistics->Load();
    EXPECT_EQ(Shop().GetBalance(), balance);
    EXPECT_TRUE(Shop().HaveIPurchasedStoreItem("BexoParachute.Quog"));
    EXPECT_EQ(Shop().GetEquippedItemsInGroup("BexoParachutes"),
              std::vector<std::string>{"BexoParachute.Quog"});
    EXPECT_TRUE(Shop().HaveIPurchasedStoreItem("DogSlots.SecondSlot"));
    EXPECT_EQ(Deck(), (std::vector<std::string>{"Dog.Normal", "Dog.Biker"}));
    EXPECT_EQ(stats.m_totalEverPiesEarned, pies);
    EXPECT_EQ(stats.m_totalEverDogWhistlesEarned, whistles);
}
