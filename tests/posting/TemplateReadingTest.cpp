/*
 * Checks how XML text becomes generic records, publish templates and category trees, using small
 * documents written into the tests. recordOfDocument yields the plain fd::Value form, while
 * parseTempletXml and parseCategoryXml yield typed models. The tests share no state; the last one
 * leaves the reader and checks default opening parameters and the name cut from an address.
 */
#include "posting/templates/IMCategoryProxy.h"
#include "posting/templates/IMPubLishPostTemplateModel.h"
#include "posting/templates/IMPublishCategoryModel.h"
#include "posting/templates/IMPublishTempletModel.h"

#include <gtest/gtest.h>

TEST(TemplateReading, RepeatedElementsBecomeListsAndSingleOnesStayPlain) {
    fd::Value record = IMCategoryProxy::recordOfDocument(
        "<t><a>1</a><a>2</a><a>3</a><b>x</b><c k='v'><d>y</d></c>top</t>");
    EXPECT_EQ(record["a"], fd::Value::array({"1", "2", "3"}));
    EXPECT_EQ(record["b"], "x");
    // Attributes and child elements land side by side in one object: k comes from the attribute, d
    // from the child.
    EXPECT_EQ(record["c"], (fd::Value{{"d", "y"}, {"k", "v"}}));
    EXPECT_EQ(record["t"], "top");  // text right under the root goes under the root's name
    // A document with unbalanced tags gives null, not the part read before the error.
    EXPECT_TRUE(IMCategoryProxy::recordOfDocument("<t><a></t>").is_null());
}

TEST(TemplateReading, EntriesAsAttributesOrChildrenReadTheSame) {
    auto templet = IMCategoryProxy().parseTempletXml(R"(<templet version="2">
        <item><type kind="ignored">IMPubCtrlTextField</type>
          <pro key="width" value="100"/>
          <pro><key>height</key><value>44</value></pro>
          <fun key="settitle:"><value><![CDATA[a<b]]></value></fun>
          <item type="IMPubCtrlLabel"/>
        </item></templet>)");
    ASSERT_TRUE(templet);
    EXPECT_EQ(templet->version, "2");
    // A lone item is still a list of one here, although the generic record keeps single elements
    // plain.
    ASSERT_EQ(templet->item.size(), 1u);
    const auto& item = *templet->item[0];
    EXPECT_EQ(item.type, "IMPubCtrlTextField");  // text-only element: its attributes are dropped
    ASSERT_EQ(item.pro.size(), 2u);
    EXPECT_EQ(item.pro[0]->key, "width");
    // Document order is kept: the attribute form came first, the child form second.
    EXPECT_EQ(item.pro[1]->key, "height");
    EXPECT_EQ(item.pro[1]->value, "44");
    ASSERT_EQ(item.fun.size(), 1u);
    EXPECT_EQ(item.fun[0]->value, "a<b");
    ASSERT_EQ(item.item.size(), 1u);
    EXPECT_EQ(item.item[0]->type, "IMPubCtrlLabel");
    EXPECT_TRUE(item.reg.empty());
}

TEST(TemplateReading, TemplateWithoutItemsHasOneEmptyItem) {
    auto templet = IMCategoryProxy().parseTempletXml("<templet cid='3'/>");
    ASSERT_TRUE(templet);
    EXPECT_EQ(templet->cid, "3");
    EXPECT_FALSE(templet->version.has_value());
    // With no item element the list still holds one blank item, so item[0] exists in this case
    // too.
    ASSERT_EQ(templet->item.size(), 1u);
    EXPECT_TRUE(templet->item[0]->type.empty());
    // Unreadable text gives no template at all, unlike the readable but empty one above.
    EXPECT_EQ(IMCategoryProxy().parseTempletXml("not xml"), nullptr);
}

TEST(TemplateReading, CategoryDocuments) {
    IMCategoryProxy reader;
    auto one = reader.parseCategoryXml(
        "<c><category cid='1' cname='A' clevel='0'><childCategory cid='11' clevel='1'/></category></c>");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]->cname, "A");
    EXPECT_FALSE(one[0]->isExpanded);
    ASSERT_EQ(one[0]->childCategory.size(), 1u);
    EXPECT_EQ(one[0]->childCategory[0]->clevel, "1");
    EXPECT_EQ(reader.parseCategoryXml("<c><category cid='1'/><category cid='2'/></c>").size(), 2u);
    EXPECT_TRUE(reader.parseCategoryXml("<c><other/></c>").empty());
    // A category holding just text has no fields to read and is left out.
    EXPECT_TRUE(reader.parseCategoryXml("<c><category>text</category></c>").empty());
}

TEST(TemplateReading, OpeningParametersAndShippedNames) {
    IMPubLishPostTemplateModel model;
    EXPECT_EQ(model.pubPostTitle, "");
    EXPECT_EQ(model.pubDelegateName, "");
    // The last path segment counts, without query and extension: "general.xml?v=2" becomes
    // "general".
    EXPECT_EQ(shippedDocumentName("https://host/a/b/general.xml?v=2"), "general");
    EXPECT_EQ(shippedDocumentName("https://host/a/category"), "category");
}
