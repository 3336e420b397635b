// The form's Tab sequences, by the designed names of the controls, as every front end must walk
// them: the stops of each page (and of page 2 in each state), the window's whole round, and the
// cases that every front end's focus test walks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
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

// A page shown, a radio button chosen first (if any), and the round that Tab makes from the tab
// strip, which Shift+Tab makes backwards.
struct SequenceCase {
    const char* name;
    int page;
    std::string_view choice;
    Stops expected;

    friend void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }
};

inline const std::vector<SequenceCase> kSequenceCases = {
    {"page1_no_section", 0, "", FocusCycle(kPage1Stops + Stops{"addsub"})},
    {"page1_section5", 0, "rsub5", FocusCycle(kPage1Stops + Stops{"rsub5", "addsub"})},
    {"page1_section1", 0, "rsub1", FocusCycle(kPage1Stops + Stops{"rsub1", "addsub"})},
    {"page1_section7", 0, "rsub7", FocusCycle(kPage1Stops + Stops{"rsub7", "addsub"})},
    {"page2_neither_kind", 1, "", FocusCycle(kIndividualStops + kCollectiveStops)},
    {"page2_individual", 1, "rind", FocusCycle(Stops{"rind"} + kIndividualStops)},
    {"page2_collective", 1, "rcol", FocusCycle(Stops{"rcol"} + kCollectiveStops)},
    {"page3", 2, "", FocusCycle(kPage3Stops)},
    {"page4", 3, "", FocusCycle(kPage4Stops)},
};

// The round a front end walks from the tab strip, `first` being the name focused there and each
// call of `step` moving the focus one stop and answering the name it reached; a round walked
// backwards (Shift+Tab) is turned round, so that it reads as the case's expected one.
template <typename Step>
Stops WalkRound(const SequenceCase& c, bool forward, std::string first, Step step)
{
    Stops walked{std::move(first)};
    for (std::size_t i = 1; i < c.expected.size(); ++i)
        walked.push_back(step());
    if (!forward)
        std::reverse(walked.begin(), walked.end());
    return walked;
}

} // namespace passport::testing
