#pragma once

#include <cstddef>
#include <string>

namespace ui {
class Window;
}

namespace scenario {

// Faults of a screen as a person sees it, each found as a message naming what and where (empty
// when there is none). Views and pictures on the reviewed list of exceptions (ScreenLook.cpp) are
// left out.
namespace look {

// A visible image view, or a button's background, showing a picture the resources lack.
std::string missingPicture(ui::Window& window);
// A picture the code looked up by name (ui::Image::named) that the resources lack: the first of
// those missed after the first `from` (ui::Image::missedNames()), wherever it was to be shown.
std::string missingPictureLookedUp(size_t from);
// A visible list or scroll view whose content's end can never show: it lies past the bottom of the
// window, behind a shown tab bar, or behind a bar of its own screen, even scrolled to the end. Behind
// a bar, the view is read too: content that ends above the bar now would end behind it once grown.
std::string endOutOfReach(ui::Window& window);
// The main list of a screen (its lowest-ending scroll view spanning the screen's width) that stops
// more than 20 points above the bottom of the screen's view (or the shown tab bar's top, or the
// keyboard's), with nothing shown in the band between. A list sized to its content (a form of a
// few rows) is left alone. Something shown that begins in the band ends it there, unless it
// begins more than 20 points below the list.
std::string listStopsShort(ui::Window& window);
// A visible control, or a label with text, behind a shown tab bar (one inside a scroll view is
// left to endOutOfReach; a control's own parts are told by it).
std::string controlUnderTabBar(ui::Window& window);
// A text of a shown list row (or grid cell) drawn outside its row, also wholly outside it.
std::string rowTextOutside(ui::Window& window);
// A label with text of a shown list row (or grid cell) whose frame runs outside its row, also one
// wholly outside it.
std::string rowLabelOutside(ui::Window& window);
// What a section's header or footer of a shown list shows (it or a view it holds) lying over a
// shown row.
std::string sectionViewOverRows(ui::Window& window);
// A visible label's text that an opaque view beside it (a sibling drawn after it), a control of
// the view holding it drawn over it (all of an opaque one, or its title or picture), or a picture
// of its screen drawn over it, covers (a label in a scroll view is left alone where what covers it
// lies outside that scroll view: its content moves under what floats over it). A row's text wholly
// under an opaque control of its own view is hidden in its place on purpose (a row's button over
// its date), not covered. A picture of another screen or of none (laid on the window itself) drawn
// over the text while a touch there still reaches the text's screen covers it too: one left behind,
// or one still fading out (drawn, though it takes no touch) over the screen a person works with.
std::string coveredText(ui::Window& window);
// A navigation bar that shows a title other than its top item's (one without a title view), or
// whose top item's bar button item has a title other than the one its button shows.
std::string staleBarTitle(ui::Window& window);
// The front screen (the screen presented last, drawn in front) with no button, tap or list
// row a person can reach in it: nothing lets the person leave it.
std::string noWayOut(ui::Window& window);
// A text of a shown row of a list that takes row taps whose touch a disabled control keeps: a
// tap on the text never reaches the row.
std::string rowTapHeld(ui::Window& window);
// What a list's own header view shows (it or a view it holds) lying over a shown row.
std::string tableHeaderOverRows(ui::Window& window);
// A control of a shown list row (or grid cell) that shows only a picture and lies half or more
// outside its row (a check box half out of it, an icon a row down).
std::string rowControlOutside(ui::Window& window);
// A picture (an image view showing one, not a control's own) of a shown list row (or grid cell)
// that lies half or more outside its row.
std::string rowPictureOutside(ui::Window& window);
// What a list's own footer view shows (it or a view it holds) lying over a shown row.
std::string tableFooterOverRows(ui::Window& window);
// A visible input (a text field, an editable text view) whose middle a view of its screen drawn
// after it with an opaque background, or a picture, covers; a panel laid over the whole view
// holding the input (a pop-up's box on its layer, a flow's next step) covers the form instead.
std::string coveredInput(ui::Window& window);
// A shown one-line label whose text is cut with "…" though the room beside it would show it whole:
// the room between the items of the navigation bar it titles, or else its holder's span along its
// line up to the nearest views beside it that show something, on the side its alignment grows to.
std::string cutBesideRoom(ui::Window& window);
// A shown scroll view nobody drags or lets settle whose offset rests past its content's end (beyond
// what the keyboard covers of it, which a screen may scroll out of the keyboard's way).
std::string offsetPastEnd(ui::Window& window);
// A visible web view that ended a load that did not fail and shows no text and no link, or that
// was never asked for a page (no address, no HTML) while no request of the app is in flight.
std::string blankWebPage(ui::Window& window, bool requestsInFlight);
// The first of the faults above and of a covered loading view (CoveredLoadingView.h), with what
// kind of fault it is; empty when there is none.
std::string firstFault(ui::Window& window, bool requestsInFlight = false);

}  // namespace look
}  // namespace scenario
