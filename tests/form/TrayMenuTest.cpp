// The tray icons, the menu pmnCatraca and what a click on an icon does.
#include "FrameFixture.h"

#include "app/form/WidgetText.h"

#include <QSystemTrayIcon>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Adds nothing to FrameFixture; the empty class groups these tests under their own name.
class TrayMenuTest : public FrameFixture {};

struct ItemCase {
  const char* Name;
  const char* Caption;  // Windows-1252
};

}  // namespace

TEST_F(TrayMenuTest, MenuItemsInOrderAndIdleAfterAStartUpWithoutRows) {
  Form().FormCreate(services);  // no configuration rows: nothing starts
  EXPECT_TRUE(errors.empty());

  // The last letters of "Configurações" stand in a literal of their own because a hex escape takes
  // every hex digit that follows: written together, \xF5es would read the "e" as part of the
  // number.
  const ItemCase items[] = {{"mnuStatus", "Status: Parado"},
                            {"N1", ""},
                            {"mnuConfiguracoes", "Configura\xE7\xF5" "es"},
                            {"mnuLocalizarCatracas", "Localizar Catracas"},
                            {"mnuPararCatracas", "Parar Catracas"},
                            {"mnuFechar", "Fechar"}};
  const QList<QAction*> actions = Form().pmnCatraca->actions();
  // Fatal on purpose: the loop below indexes up to 5, and a shorter list would be read past its
  // end.
  ASSERT_EQ(actions.size(), 6);
  for (int index = 0; index < 6; ++index) {
    EXPECT_EQ(actions[index]->objectName(), items[index].Name);
    EXPECT_EQ(actions[index]->text(), Shown(items[index].Caption)) << items[index].Name;
  }
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_EQ(Form().pmnCatraca->objectName(), "pmnCatraca");
  EXPECT_TRUE(Idle());

  // Fatal as well, since the next lines go through the pointer.
  ASSERT_NE(Form().TrayIconData, nullptr);
  EXPECT_EQ(Form().TrayIconData->toolTip(), "VekInner");
  EXPECT_FALSE(Form().TrayIconData->icon().isNull());
  // With a context menu attached, Qt would show it by itself on a right click, without asking
  // WMTrayIcon whether the window is hidden.
  EXPECT_EQ(Form().TrayIconData->contextMenu(), nullptr);  // WMTrayIcon pops it up
  EXPECT_EQ(Form().TrayIconData2, nullptr);

  // "Localizar Catracas" without rows does nothing.
  Choose(Form().mnuLocalizarCatracas);
  EXPECT_TRUE(Idle());
  EXPECT_EQ(PortOpenings(), 0);
}

TEST_F(TrayMenuTest, RightButtonPopsTheMenuUpOnlyWhileTheWindowIsHidden) {
  Form().FormCreate(services);
  // The activation reasons apart from Context; none of them may open the menu, even while the
  // window is hidden.
  const QSystemTrayIcon::ActivationReason nothing[] = {
      QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::MiddleClick,
      QSystemTrayIcon::Unknown};
  for (const auto reason : nothing) {
    Form().WMTrayIcon(reason);
    EXPECT_FALSE(Form().pmnCatraca->isVisible()) << reason;
  }

  Form().WMTrayIcon(QSystemTrayIcon::Context);
  EXPECT_TRUE(Form().pmnCatraca->isVisible());
  // Hidden again so that the next isVisible checks tell what the next click did, not what this one
  // left behind.
  Form().pmnCatraca->hide();

  // "Configurações" opens the window; the right button then only brings it to the front.
  Choose(Form().mnuConfiguracoes);
  EXPECT_TRUE(Form().isVisible());
  // Sent as the icon's own signal rather than by calling WMTrayIcon, so the connection made during
  // start-up is tested too.
  emit Form().TrayIconData->activated(QSystemTrayIcon::Context);
  EXPECT_FALSE(Form().pmnCatraca->isVisible());
  EXPECT_TRUE(Form().isVisible());

  // Its "Fechar" button only hides it, and the menu comes again.
  QTest::mouseClick(Find<QPushButton>("btnFechar"), Qt::LeftButton);
  EXPECT_FALSE(Form().isVisible());
  emit Form().TrayIconData->activated(QSystemTrayIcon::Context);
  EXPECT_TRUE(Form().pmnCatraca->isVisible());
  Form().pmnCatraca->hide();
}

TEST_F(TrayMenuTest, WmUser2AddsTheSecondIconOnceAndItPopsUpTheSameMenu) {
  Form().FormCreate(services);
  Form().WMRestoreTrayIcon();
  QSystemTrayIcon* second = Form().TrayIconData2;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->toolTip(), Shown("Configura\xE7\xE3o Inner"));
  EXPECT_FALSE(second->icon().isNull());
  EXPECT_TRUE(second->isVisible());

  // A repeated request must keep the icon that is there. The pointer alone would not show an extra
  // icon left among the form's children, so those are counted as well: the first icon and this one
  // make 2.
  Form().WMRestoreTrayIcon();
  EXPECT_EQ(Form().TrayIconData2, second);
  EXPECT_EQ(Form().findChildren<QSystemTrayIcon*>().size(), 2);

  emit second->activated(QSystemTrayIcon::Context);
  EXPECT_TRUE(Form().pmnCatraca->isVisible());
  Form().pmnCatraca->hide();
}
