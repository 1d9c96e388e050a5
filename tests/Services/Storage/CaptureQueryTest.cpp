/*
 * Runs predicate strings against a small in-memory library and compares the titles of the captures
 * that come back. The fixture fills and saves the library before each test, and a helper turns a
 * format and its arguments into a fetch without a sort, so the expected lists follow the order of
 * insertion. Beyond the plain filters, the tests cover relationship queries over unsaved changes,
 * the sorted list of top-level folders, and predicates that must be refused with a StoreError.
 */
#include "Platform/Store/ObjectContext.h"
#include "Platform/Store/StoreError.h"
#include "Services/Storage/CDCapture.h"
#include "Services/Storage/CDFolder.h"
#include "Services/Storage/CDTag.h"
#include "Services/Storage/PersistenceController.h"

#include <gtest/gtest.h>

namespace {

// The library's queries, as the views write them, over one small library.
class CaptureQueryTest : public testing::Test {
protected:
    // The order of the add calls is part of the expected results. Titles include %, _ and a
    // backslash, which have a meaning in SQL LIKE patterns, and accented letters for the searches
    // that ignore accents.
    void SetUp() override {
        work = store.createFolder("Work", nullptr);
        home = store.createFolder("Home", nullptr);
        store.createFolder("Inner", work);
        red = store.createTag("Red", "red");
        blue = store.createTag("Blue", "blue");
        add("café au lait", "screenshot", work, {red}, true);
        add("Recording of a call", "recording", work, {blue}, false);
        add("recording draft", "recording", home, {red, blue}, false);
        add("100% done_now", "screenshot", nullptr, {}, true);
        add("100 percent", "screenshot", home, {blue}, false);
        add("back\\slash", "screenshot", nullptr, {red}, false);
        // An empty title and a missing one are separate records, so the queries can show that ""
        // and nil do not match each other.
        add("", "screenshot", work, {red}, false);
        add(std::nullopt, "screenshot", work, {red}, false);
        add("Ångström ŠKODA", "screenshot", nullptr, {}, false);
        // With everything saved here, the changes a test makes are the only pending ones.
        store.save();
    }

    void add(std::optional<QString> title, const QString& type, CDFolder* folder,
             const QList<CDTag*>& tags, bool favorite) {
        auto* capture = store.viewContext()->insert<CDCapture>(CDCapture::Entity);
        capture->setTitle(title);
        capture->setType(type);
        capture->setFolder(folder);
        for (CDTag* tag : tags)
            capture->addTag(tag);
        capture->setIsFavorite(favorite);
    }

    // A missing title is listed as "<nil>" so that it can't be confused with an empty one.
    QStringList titles(const QString& format, const QVariantList& arguments) {
        const QList<CDCapture*> found = store.viewContext()->fetch<CDCapture>(
            FetchRequest{CDCapture::Entity, Predicate::fromFormat(format, arguments), {}});
        QStringList result;
        for (const CDCapture* capture : found)
            result.append(capture->title().value_or("<nil>"));
        return result;
    }

    // The argument true keeps the store in memory. GoogleTest builds a new fixture for each test,
    // so no test sees another's changes.
    PersistenceController store{true};
    CDFolder* work = nullptr;
    CDFolder* home = nullptr;
    CDTag* red = nullptr;
    CDTag* blue = nullptr;
};

struct QueryCase {
    QString format;
    QVariantList arguments;
    QStringList expected;
};

TEST_F(CaptureQueryTest, EveryQueryOfTheLibraryFindsWhatItShould) {
    // createFolder and createTag give their records an id, so the optionals can be dereferenced.
    const QUuid workID = *work->id();
    const QUuid redID = *red->id();
    // Equality on text respects case, so "Recording" finds nothing, while CONTAINS[cd] ignores
    // case and accents and lets "CAFE" find "café au lait". Wildcards count as ordinary
    // characters: "0%_" finds nothing because no title has those three in a row. An empty search
    // text matches no title, not even the empty one, though title == "" does find that. A folder
    // id may be given as a QUuid or as its text.
    const QList<QueryCase> cases{
        {"type == %@", {QString("recording")}, {"Recording of a call", "recording draft"}},
        {"type == %@", {QString("Recording")}, {}},
        {"isFavorite == YES", {}, {"café au lait", "100% done_now"}},
        {"folder.id == %@", {workID}, {"café au lait", "Recording of a call", "", "<nil>"}},
        {"folder.id == %@",
         {workID.toString()},
         {"café au lait", "Recording of a call", "", "<nil>"}},
        {"folder.id == %@", {QUuid::createUuid()}, {}},
        {"ANY tags.id == %@",
         {redID},
         {"café au lait", "recording draft", "back\\slash", "", "<nil>"}},
        {"title CONTAINS[cd] %@", {QString("CAFE")}, {"café au lait"}},
        {"title CONTAINS[cd] %@", {QString("cafè")}, {"café au lait"}},
        {"title CONTAINS[cd] %@",
         {QString("recording")},
         {"Recording of a call", "recording draft"}},
        {"title CONTAINS[cd] %@", {QString("%")}, {"100% done_now"}},
        {"title CONTAINS[cd] %@", {QString("_")}, {"100% done_now"}},
        {"title CONTAINS[cd] %@", {QString("0%_")}, {}},
        {"title CONTAINS[cd] %@", {QString("\\")}, {"back\\slash"}},
        {"title CONTAINS[cd] %@", {QString("angstrom skoda")}, {"Ångström ŠKODA"}},
        {"title CONTAINS[cd] %@",
         {QString(" ")},
         {"café au lait", "Recording of a call", "recording draft", "100% done_now", "100 percent",
          "Ångström ŠKODA"}},
        {"title CONTAINS[cd] %@", {QString("")}, {}},
        {"title CONTAINS[cd] %@", {QString("' OR 1=1 --")}, {}},
        {"folder.id == %@ AND ANY tags.id == %@", {workID, redID}, {"café au lait", "", "<nil>"}},
        {"type == %@ AND folder.id == %@ AND title CONTAINS[cd] %@",
         {QString("recording"), workID, QString("CALL")},
         {"Recording of a call"}},
        {"isFavorite == YES AND title CONTAINS[cd] %@", {QString("done")}, {"100% done_now"}},
        {"folder == nil", {}, {"100% done_now", "back\\slash", "Ångström ŠKODA"}},
        {"title == nil", {}, {"<nil>"}},
        {"title == %@", {QString("")}, {""}},
    };
    // EXPECT_EQ lets the remaining rows run after a failure. value(0) yields an invalid QVariant
    // for rows without arguments, where indexing would go out of range.
    for (const QueryCase& c : cases)
        EXPECT_EQ(titles(c.format, c.arguments), c.expected)
            << c.format.toStdString() << " with " << c.arguments.value(0).toString().toStdString();
}

TEST_F(CaptureQueryTest, QueriesThroughRelationshipsSeeUnsavedMovesAndDeletes) {
    const QList<CDCapture*> inWork = store.viewContext()->fetch<CDCapture>(FetchRequest{
        CDCapture::Entity, Predicate::fromFormat("folder.id == %@", {*work->id()}), {}});
    // Index 1 is "Recording of a call", the second capture inserted into Work. None of the three
    // changes from here on is saved.
    inWork[1]->setFolder(home);
    // This capture keeps its default title, the empty string, and shows up as the last "" in the
    // Work list below.
    store.viewContext()->insert<CDCapture>(CDCapture::Entity)->setFolder(work);
    store.viewContext()->deleteObject(red);
    EXPECT_EQ(titles("folder.id == %@", {*work->id()}),
              (QStringList{"café au lait", "", "<nil>", ""}));
    EXPECT_EQ(titles("folder.id == %@", {*home->id()}),
              (QStringList{"Recording of a call", "recording draft", "100 percent"}));
    // Red's id can still be read after the delete, but no capture may match it any more.
    EXPECT_EQ(titles("ANY tags.id == %@", {*red->id()}), QStringList{});
    // The moved recording brings its blue tag into Home, where it joins "recording draft" and "100
    // percent".
    EXPECT_EQ(titles("ANY tags.id == %@ AND folder.id == %@", {*blue->id(), *home->id()}),
              (QStringList{"Recording of a call", "recording draft", "100 percent"}));
}

TEST_F(CaptureQueryTest, TopLevelFoldersAreThoseWithoutAParent) {
    // Inner has a parent and is left out. The ascending sort puts Home before Work although Work
    // was created first.
    const QList<CDFolder*> top = store.viewContext()->fetch<CDFolder>(FetchRequest{
        CDFolder::Entity, Predicate::fromFormat("parentFolder == nil"), {{"name", true}}});
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0], home);
    EXPECT_EQ(top[1], work);
}

TEST_F(CaptureQueryTest, AQueryThatDoesNotFitTheModelThrows) {
    // The rows fail for different reasons: an unknown attribute, a to-many path without ANY, ANY
    // on a to-one path, arguments of the wrong type for an id and a number, CONTAINS on a boolean,
    // and a path that goes on past a plain attribute.
    const QList<std::pair<QString, QVariantList>> refused{
        {"colour == %@", {QString("red")}},
        {"tags.id == %@", {QUuid::createUuid()}},
        {"ANY folder.id == %@", {QUuid::createUuid()}},
        {"folder.id == %@", {QString("not a uuid")}},
        {"width == %@", {QString("10")}},
        {"isFavorite CONTAINS[cd] %@", {QString("x")}},
        {"title.name == %@", {QString("x")}},
    };
    for (const auto& [format, arguments] : refused) {
        // Parsing and fetching both happen inside the macro, so a throw from either one counts.
        EXPECT_THROW(store.viewContext()->fetch(FetchRequest{
                         CDCapture::Entity, Predicate::fromFormat(format, arguments), {}}),
                     StoreError)
            << format.toStdString();
    }
}

} // namespace
