#include "app/views/artdirection/ArtDirectionView.hpp"

#include "app/model/ProjectArtDirection.hpp"
#include "app/views/concerns/ModelViews.hpp"
#include "app/model/ProjectOperations.hpp"
#include "app/views/artdirection/ArtDirectionBoard.hpp"
#include "app/views/artdirection/StartingPoint.hpp"
#include "app/views/artdirection/SwatchCard.hpp"
#include "app/views/artdirection/WebsiteField.hpp"
#include "app/views/artdirection/WebsiteImportCard.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/WorkingShimmer.hpp"

#include "tests/testing/FixtureSite.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/WaitUntil.hpp"
#include "tests/testing/WidgetShots.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using artDirectionPlan::Section;

// A small brand page: a light canvas, dark headlines and one blue button.
const char* const brandSite = R"(<!doctype html>
<html><head><title>Acme Rockets</title>
<style>
  body { margin: 0; background: #FFFFFF; color: #222222; font-family: "Brand Sans", sans-serif; }
  h1 { font: 700 64px "Display Face", serif; color: #111111; }
  p { font-size: 18px; color: #444444; }
  a.btn { background: #0066FF; color: #FFFFFF; padding: 10px; }
</style></head>
<body><h1>Launch faster</h1><p>Our rockets take your payload to orbit on schedule, every single time.</p>
<a class="btn" href="/start">Get started</a></body></html>)";

bool isDone(const std::optional<WebsiteImport>& websiteImport)
{
    return websiteImport && std::holds_alternative<WebsiteImport::Done>(websiteImport->phase);
}

TEST(ArtDirectionSiteImport, aSiteOnLoopbackIsReadIntoThePaletteWithoutAnAgent)
{
    test::FixtureSite site;
    site.page("/", brandSite);
    test::ProjectFixture project;
    test::ModelRig rig;
    rig.websiteReader = ProjectOperations::real().readWebsite;
    AppModel& model = rig.model();
    model.open(project.root(), false);
    rig.advance(0ms);
    ArtDirectionView view(artDirectionConcerns(model), rig.fileChooser);
    view.show();

    auto* field = view.startingPoint().findChild<WebsiteField*>();
    ASSERT_NE(field, nullptr);
    field->addressField().setText(QString::fromStdString(site.address("/")));
    field->importButton().click();

    ASSERT_TRUE(model.artDirection().websiteImport().has_value());
    EXPECT_TRUE(std::holds_alternative<WebsiteImport::Reading>(model.artDirection().websiteImport()->phase));
    EXPECT_EQ(view.importCard().title(), "Importing 127.0.0.1");
    EXPECT_FALSE(view.startingPoint().websiteSection().isVisible());
    EXPECT_FALSE(field->importButton().isEnabled()) << "one import at a time";

    ASSERT_TRUE(test::waitUntil([&] { return isDone(model.artDirection().websiteImport()); }, 90s))
        << (model.artDirection().websiteImport() ? view.importCard().title().toStdString() : "no import");
    EXPECT_EQ(view.importCard().title(), "Imported from 127.0.0.1");
    ASSERT_TRUE(model.artDirection().current().has_value());
    EXPECT_FALSE(model.artDirection().current()->palette.empty());
    EXPECT_EQ(view.board().swatchCards().size(), model.artDirection().current()->palette.size());
    EXPECT_TRUE(view.board().isVisible());
    for (Section section : artDirectionPlan::sections)
        EXPECT_FALSE(view.board().shimmer(section).isActive()) << artDirectionPlan::title(section);
    for (int round = 0; round < 6; ++round) // the layouts settle on the new board
        QApplication::processEvents();
    test::screenshot(view, "art-direction-imported");
}

} // namespace
} // namespace zoetra
