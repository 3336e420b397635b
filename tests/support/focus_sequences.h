// The form's Tab sequences, by the designed names of the controls, as every front end must walk
// them: the stops of each page (and of page 2 in each state), and the window's whole round.
#pragma once

#include <string>
#include <vector>

namespace passport::testing {

using Stops = std::vector<std::string>;

inline const Stops kPage1Stops = {"Title",      "descr1",   "descr2",  "techno",
                                  "pubaddress", "pubemail", "pubphone"};
inline const Stops kIndividualStops = {"indf", "indi", "indc"};
inline const Stops kCollectiveStops = {"colname", "coldescr", "c1f", "c1i", "c1c", "c3f", "c5f",
                                       "c3i",     "c5i",      "c3c", "c5c", "c2f", "c2i", "c2c",
                                       "c4f",     "c4i",      "c4c", "c6f", "c6i", "c6c"};
inline const Stops kPage3Stops = {"tchindex",   "tchf",     "tchi",     "tcho",
                                  "tchaddress", "tchphone", "tchemail", "tchjob"};
inline const Stops kPage4Stops = {"schname",    "schdir",   "schindex",
                                  "schaddress", "schphone", "schemail"};

inline Stops operator+(Stops a, const Stops& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The window's whole round from the tab strip, given the stops of the page shown.
inline Stops FocusCycle(const Stops& page)
{
    return Stops{"PageControl1"} + page + Stops{"ID", "Button1", "PageControl1"};
}

} // namespace passport::testing
