// The registry takes each component name and each type once.
#include <gtest/gtest.h>

#include "platform/registry.h"

using namespace tw;

namespace {

class ClashFirst : public Component {
public:
    int n = 0;
    static void describe(TypeBuilder<ClashFirst>& t) { t.field("n", &ClashFirst::n); }
};
class ClashSecond : public Component {
public:
    static void describe(TypeBuilder<ClashSecond>&) {}
};

TEST(Registry, ASecondRegistrationUnderATakenNameOrTypeIsRefusedNamingBothTypes) {
    ComponentRegistry r;
    r.add<ClashFirst>("Clash");
    const auto refused = [&](auto add) -> std::string {
        try {
            add();
        } catch (const RegistryClash& e) {
            return e.what();
        }
        return "accepted";
    };
    const std::string sameName = refused([&] { r.add<ClashSecond>("Clash"); });
    EXPECT_NE(sameName.find("'Clash' is taken by (anonymous namespace)::ClashFirst"), std::string::npos) << sameName;
    EXPECT_NE(sameName.find("ClashSecond"), std::string::npos) << sameName;
    const std::string sameType = refused([&] { r.add<ClashFirst>("Other"); });
    EXPECT_NE(sameType.find("ClashFirst is registered as 'Clash'"), std::string::npos) << sameType;
    EXPECT_NE(sameType.find("'Other'"), std::string::npos) << sameType;

    // The first registration stands whole: no freed entry is left behind in either index.
    ASSERT_NE(r.find("Clash"), nullptr);
    EXPECT_EQ(r.find("Clash")->type, std::type_index(typeid(ClashFirst)));
    EXPECT_EQ(r.find(std::type_index(typeid(ClashFirst))), r.find("Clash"));
    EXPECT_NE(r.find("Clash")->field("n"), nullptr);
    EXPECT_EQ(r.find("Other"), nullptr);
    EXPECT_EQ(r.find(std::type_index(typeid(ClashSecond))), nullptr);

    // At start-up (the registration macros) a clash ends the program with the same message.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            registerComponent<ClashFirst>("RegistryClashProbe");
            registerComponent<ClashSecond>("RegistryClashProbe");
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "component registry: component name 'RegistryClashProbe' is taken by .*ClashFirst");
}

}  // namespace
