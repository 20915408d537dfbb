// Component lookups by kind answer what dynamic_cast answers, the first time a class is seen and
// every time after (when the answer comes from the per-class table), also for a kind that is not
// a Component and sits at an offset inside the object.
#include <gtest/gtest.h>

#include "tests/support/Harness.h"

namespace hc {
namespace {

using testing::HarnessTest;

struct Tag {
    virtual ~Tag() = default;
    int tag = 7;
};
class Plain : public Component {};
// The Component is the second base, so a Tag found through it lies before it in memory.
class Tagged : public Tag, public Component {};
class MoreTagged : public Tagged {
public:
    double extra = 1;
};
class OtherPlain : public Plain {};

class ComponentLookup : public HarnessTest {};

TEST_F(ComponentLookup, KindsAreFoundAsDynamicCastFindsThemAgainAndAgain) {
    SceneObject* plain = h.Make("plain");
    plain->AddComponent<Plain>();
    plain->AddComponent<OtherPlain>();
    SceneObject* tagged = h.Make("tagged");
    tagged->AddComponent<Plain>();
    Tagged* t = tagged->AddComponent<Tagged>();
    MoreTagged* m = tagged->AddComponent<MoreTagged>();
    t->tag = 1;
    m->tag = 2;
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(plain->GetComponent<Tag>(), nullptr);
        EXPECT_EQ(plain->GetComponent<Tagged>(), nullptr);
        EXPECT_EQ(plain->GetComponents<Plain>().size(), 2u);
        EXPECT_NE(plain->GetComponent<OtherPlain>(), nullptr);
        Tag* first = tagged->GetComponent<Tag>();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first, dynamic_cast<Tag*>(t));
        EXPECT_EQ(first->tag, 1);
        const std::vector<Tag*> tags = tagged->GetComponents<Tag>();
        ASSERT_EQ(tags.size(), 2u);
        EXPECT_EQ(tags[1], dynamic_cast<Tag*>(m));
        EXPECT_EQ(tags[1]->tag, 2);
        EXPECT_EQ(tagged->GetComponent<MoreTagged>(), m);
        EXPECT_EQ(tagged->GetComponent<Tagged>(), t);
        EXPECT_EQ(tagged->GetComponent<OtherPlain>(), nullptr);
        EXPECT_EQ(ComponentAs<Tagged>(static_cast<Component*>(m)), m);
        EXPECT_EQ(ComponentAs<Tag>(nullptr), nullptr);
    }
}

}  // namespace
}  // namespace hc
