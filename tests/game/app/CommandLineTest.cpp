/*
 * Checks how an argument list becomes a CommandLine: Parse returns the filled record and reports
 * trouble through the string passed by reference. The first test gives well-formed options and
 * expects that string to be empty. The second gives one bad list per row and looks for a telling
 * part of the message.
 */
#include <gtest/gtest.h>

#include "game/app/CommandLine.h"

using hc::game::CommandLine;

TEST(CommandLineTest, ReadsEveryOption) {
    std::string err;
    const CommandLine c = CommandLine::Parse(
        {"--headless",         "--frames", "12",        "--data-dir",       "/tmp/x",
         "--content-dir",      "/tmp/c",   "--window",  "300x400",          "--intent",
         "message=notif",      "--ads",    "none",      "--seed",           "7",
         "--autoplay",         "3",        "--stats",   "--painting-cache", "off",
         "--draw-every-frame", "--today",  "2027-03-01"},
        err);
    EXPECT_EQ(err, "");
    EXPECT_TRUE(c.headless);
    EXPECT_EQ(c.frames, 12);
    EXPECT_EQ(c.dataDir, "/tmp/x");
    EXPECT_EQ(c.contentDir, "/tmp/c");
    EXPECT_EQ(c.windowWidth, 300);
    EXPECT_EQ(c.windowHeight, 400);
    EXPECT_EQ(c.intent.at("message"), "notif");
    EXPECT_EQ(c.ads, "none");
    EXPECT_EQ(c.seed, 7u);
    EXPECT_EQ(c.autoplay, 3);
    EXPECT_TRUE(c.stats);
    EXPECT_FALSE(c.paintingCache);
    EXPECT_TRUE(c.drawEveryFrame);
    // With no arguments the painting cache is on, so the false above comes from "off" and not from
    // the default.
    EXPECT_TRUE(CommandLine::Parse({}, err).paintingCache);
    ASSERT_TRUE(c.today.has_value());
    EXPECT_EQ(*c.today, (hc::LocalDate{2027, 3, 1}));
    // Export and import are parsed in separate calls, since both in one list are refused, as the
    // last row of the next test shows.
    EXPECT_EQ(CommandLine::Parse({"--export-progress", "out.json"}, err).exportProgress,
              "out.json");
    EXPECT_EQ(CommandLine::Parse({"--import-progress", "in.json"}, err).importProgress, "in.json");
    EXPECT_EQ(err, "");
}

TEST(CommandLineTest, BadInputGivesAMessageNamingIt) {
    // Each row pairs the arguments with a fragment of the message, so the wording around it may
    // change. "0x10" has the right shape but a zero width, and 2027-02-30 is well formed but no
    // real day. A 500-character value must come back as its first 40 characters and "...".
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "'ten'"},
        {{"--window", "540"}, "WIDTHxHEIGHT"},
        {{"--window", "0x10"}, "WIDTHxHEIGHT"},
        {{"--intent", "=x"}, "KEY=VALUE"},
        {{"--ads", "maybe"}, "simulate or none"},
        {{"--painting-cache", "maybe"}, "on or off"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--today", "2027-3-1"}, "YYYY-MM-DD"},
        {{"--today", "2027-02-30"}, "'2027-02-30'"},
        {{"--today", "2027-13-01"}, "YYYY-MM-DD"},
        {{"--data-dir", ""}, "--data-dir needs a path, not an empty one"},
        {{"--content-dir", ""}, "--content-dir needs a path"},
        {{"--script", ""}, "--script needs a path"},
        {{"--seed", std::string(500, '9')}, "'" + std::string(40, '9') + "...'"},
        {{"--export-progress"}, "--export-progress needs a value"},
        {{"--export-progress", "a.json", "--import-progress", "b.json"}, "cannot be used together"},
    };
    for (const auto& [args, message] : cases) {
        std::string err;
        CommandLine::Parse(args, err);
        // Input that is wrongly accepted fails here too: err stays empty, and no fragment is found
        // in it.
        EXPECT_NE(err.find(message), std::string::npos) << err;
    }
}
