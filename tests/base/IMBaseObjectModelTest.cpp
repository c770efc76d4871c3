/*
 * Checks how models derived from IMBaseObjectModel are filled from a fd::Value dictionary,
 * exported back to one, and read by key. The sample models pair keys with member pointers in
 * declareFields, and the expected results follow from those lists and from which class a listed
 * member belongs to. Filling converts a value to the kind of its member and leaves the member
 * alone when that fails. Exporting walks the fields in the order they were listed and drops those
 * that hold nothing. The tests build a model, pass it through one or both directions, and compare
 * members, keys or JSON text.
 */
#include "base/IMBaseObjectModel.h"

#include <gtest/gtest.h>

// At file scope, so that its class name has no namespace.
class SampleTopicModel : public IMBaseObjectModel {};

namespace {

// Both members are optional, so a part can exist and still hold nothing. The nested export test
// relies on this to get an empty dictionary instead of no dictionary.
class AddressPart : public IMBaseObjectModel {
public:
    std::optional<std::string> id;
    std::optional<std::string> name;

protected:
    void declareFields(Fields& f) const override {
        f("id", &AddressPart::id);
        f("name", &AddressPart::name);
    }
};

// Has one member for each kind of field the tests convert: optional text, plain and optional
// integers, a double, a bool, a raw Value and nested models. The plain numbers start at 0 or false
// because they have no unset state and so show up in each export.
class Post : public IMBaseObjectModel {
public:
    std::optional<std::string> stateid;
    std::optional<std::string> title;
    int64_t sortid = 0;
    int count = 0;
    double price = 0;
    bool ismine = false;
    std::optional<int64_t> userid;
    fd::Value pics;
    std::shared_ptr<AddressPart> address;
    std::shared_ptr<AddressPart> absent;

protected:
    // The order of these calls is part of what is tested: allKeys and the exported JSON are
    // compared with it literally, so moving a line here breaks those expectations.
    void declareFields(Fields& f) const override {
        f("stateid", &Post::stateid);
        f("title", &Post::title);
        f("sortid", &Post::sortid);
        f("count", &Post::count);
        f("price", &Post::price);
        f("ismine", &Post::ismine);
        f("userid", &Post::userid);
        f("pics", &Post::pics);
        f("address", &Post::address);
        f("absent", &Post::absent);
    }
};

// Inherits every field and declares none of its own.
class PlainPostCopy : public Post {};

// Adds one field and lists its parent's fields for reading only.
class TaggedPost : public Post {
public:
    std::optional<std::string> tag;

protected:
    // The parent's list has to be called explicitly, as this override replaces it. Its members
    // belong to Post and not to TaggedPost, so they can be read with valueForKey but are neither
    // filled, exported nor listed by allKeys.
    void declareFields(Fields& f) const override {
        Post::declareFields(f);
        f("tag", &TaggedPost::tag);
    }
};

class NoFields : public IMBaseObjectModel {};

}  // namespace

TEST(IMBaseObjectModel, FillsDeclaredFieldsConvertingToTheirKinds) {
    auto dict = fd::Value::parse(R"({
        "stateid": 12345, "title": "招聘", "sortid": "1700000000123", "count": 7.9, "price": "12.5元",
        "ismine": "true", "userid": "42", "pics": ["a.jpg", {"b": 1}], "unknown": "ignored"
    })");
    // Conversion is lenient: 7.9 loses its fraction and becomes 7, and "12.5元" gives the 12.5 at
    // its start. The key "unknown" matches no field and is dropped.
    auto post = IMBaseObjectModel::initWithDictionary<Post>(dict);
    EXPECT_EQ(post->stateid, "12345");  // a number for a text field becomes its text
    EXPECT_EQ(post->title, "招聘");
    EXPECT_EQ(post->sortid, 1700000000123);
    EXPECT_EQ(post->count, 7);
    EXPECT_DOUBLE_EQ(post->price, 12.5);
    EXPECT_TRUE(post->ismine);
    EXPECT_EQ(post->userid, 42);
    EXPECT_EQ(post->pics, fd::Value::parse(R"(["a.jpg", {"b": 1}])"));  // elements stay as they are
    EXPECT_EQ(post->valueForKey("unknown"), "IMValueForUndefinedKey");
}

TEST(IMBaseObjectModel, ValuesThatCannotBeConvertedAndNullsLeaveFieldsAlone) {
    // The members get values first, so that a failed conversion which reset them to a default
    // would be noticed.
    Post post;
    post.title = "kept";
    post.count = 3;
    post.userid = 9;
    post.pics = fd::Value::array({1});
    post.objectFromDictionary(fd::Value::parse(R"({
        "title": null, "count": [1, 2], "userid": {"x": 1}, "pics": "not a list", "stateid": [1], "sortid": null
    })"));
    EXPECT_EQ(post.title, "kept");
    EXPECT_EQ(post.count, 3);
    EXPECT_EQ(post.userid, 9);
    EXPECT_EQ(post.pics, fd::Value::array({1}));
    EXPECT_FALSE(post.stateid.has_value());
    EXPECT_EQ(post.sortid, 0);
}

TEST(IMBaseObjectModel, ArgumentThatIsNoDictionaryChangesNothing) {
    for (const char* json : {"null", "[1,2]", "\"text\"", "5"}) {
        Post post;
        post.title = "kept";
        post.objectFromDictionary(fd::Value::parse(json));
        EXPECT_EQ(post.title, "kept") << json;
    }
}

TEST(IMBaseObjectModel, NestedDictionaryFillsOnlyAModelThatIsHeld) {
    Post post;
    // The part must exist before the fill, because filling writes into the held object and creates
    // none. The pointer "absent" stays null although the dictionary has a matching entry.
    post.address = std::make_shared<AddressPart>();
    post.objectFromDictionary(fd::Value::parse(R"({
        "address": {"id": 21, "name": "北京"}, "absent": {"id": "x"}
    })"));
    EXPECT_EQ(post.address->id, "21");
    EXPECT_EQ(post.address->name, "北京");
    EXPECT_EQ(post.absent, nullptr);
}

TEST(IMBaseObjectModel, ExportsFieldsThatHoldAValueInDeclarationOrder) {
    Post post;
    post.title = "t";
    post.userid = 5;
    post.pics = fd::Value::array({"p"});
    post.address = std::make_shared<AddressPart>();
    post.address->name = "上海";
    auto dict = post.modelToDictionary();
    ASSERT_TRUE(dict);
    // Plain numbers always hold a value; unset texts, optionals and pointers are left out.
    EXPECT_EQ(fd::toJson(*dict),
              R"({"title":"t","sortid":0,"count":0,"price":0.0,"ismine":false,"userid":5,"pics":["p"],)"
              R"("address":{"name":"上海"}})");
}

TEST(IMBaseObjectModel, FillThenExportRoundTrips) {
    // Gives a value for each plain number, since those are exported even when untouched and a
    // missing one would appear as an extra key. The two nested models stay null and so add
    // nothing.
    auto source = fd::Value::parse(R"({"stateid":"s1","title":"x","sortid":12,"count":2,"price":1.5,)"
                                   R"("ismine":true,"userid":3,"pics":[1,2]})");
    auto post = IMBaseObjectModel::initWithDictionary<Post>(source);
    EXPECT_EQ(*post->modelToDictionary(), source);
}

TEST(IMBaseObjectModel, NestedModelWithoutFieldsIsLeftOutOfTheExport) {
    class Holder : public IMBaseObjectModel {
    public:
        // PlainPostCopy would have ten inherited fields to offer, yet its own export is nullopt,
        // so the key "inner" disappears. AddressPart exports an empty dictionary, which is a value
        // and is kept.
        std::shared_ptr<PlainPostCopy> inner = std::make_shared<PlainPostCopy>();
        std::shared_ptr<AddressPart> part = std::make_shared<AddressPart>();

    protected:
        void declareFields(Fields& f) const override {
            f("inner", &Holder::inner);
            f("part", &Holder::part);
        }
    } holder;
    // The inner class declares nothing of its own; the part declares fields but holds none.
    EXPECT_EQ(fd::toJson(*holder.modelToDictionary()), R"({"part":{}})");
}

TEST(IMBaseObjectModel, InheritedFieldsTakeNoPart) {
    // The same dictionary feeds both classes. "title" and "count" match members of Post, the
    // parent of both, and must therefore stay untouched; "tag" matches a member TaggedPost
    // declares itself.
    auto dict = fd::Value::parse(R"({"title": "t", "count": 4, "tag": "new"})");
    auto copy = IMBaseObjectModel::initWithDictionary<PlainPostCopy>(dict);
    EXPECT_FALSE(copy->title.has_value());
    EXPECT_EQ(copy->count, 0);
    EXPECT_FALSE(copy->modelToDictionary().has_value());
    EXPECT_TRUE(copy->allKeys().empty());

    auto tagged = IMBaseObjectModel::initWithDictionary<TaggedPost>(dict);
    EXPECT_EQ(tagged->tag, "new");
    EXPECT_FALSE(tagged->title.has_value());
    EXPECT_EQ(tagged->allKeys(), std::vector<std::string>{"tag"});
    EXPECT_EQ(fd::toJson(*tagged->modelToDictionary()), R"({"tag":"new"})");
    // Listed parent fields can still be read by name.
    tagged->count = 8;
    EXPECT_EQ(tagged->valueForKey("count"), 8);
}

TEST(IMBaseObjectModel, KeysValuesAndClassName) {
    Post post;
    // Keys are listed whether or not the field holds anything, so the null "absent" pointer is
    // included.
    EXPECT_EQ(post.allKeys(), (std::vector<std::string>{"stateid", "title", "sortid", "count", "price", "ismine",
                                                        "userid", "pics", "address", "absent"}));
    post.title = "x";
    EXPECT_EQ(post.valueForKey("title"), "x");
    // A declared but unset field reads as null, while an undeclared key gives a fixed marker text.
    // Callers can tell the two apart by this.
    EXPECT_TRUE(post.valueForKey("stateid").is_null());
    EXPECT_EQ(post.valueForKey("nosuchkey"), "IMValueForUndefinedKey");
    EXPECT_EQ(SampleTopicModel().className(), "SampleTopicModel");

    NoFields none;
    EXPECT_FALSE(none.modelToDictionary().has_value());
    EXPECT_TRUE(none.allKeys().empty());
}
