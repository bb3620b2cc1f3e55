#pragma once
// Whether a capture's new rows carry the list's view to the end. They do until the user
// selects a row other than the last or scrolls the last row out of view; End, or scrolling
// back down to the last row, lets them carry it again. The last row that the follower
// selected is not the user's choice: it does not hold the view once newer rows came, so
// scrolling back to the end resumes the follow whichever row that selection is on by then.
class EndFollow {
public:
    // The follower selected the newest row and scrolled to it.
    void Followed() {
        m_bScrolledAway = false;
        m_bFollowerSelection = true;
    }
    // The user scrolled (wheel, scroll bar, keys); `bLastRowInView` tells where to.
    void Scrolled(bool bLastRowInView) { m_bScrolledAway = !bLastRowInView; }
    // The user or a command set the selection.
    void Selected() { m_bFollowerSelection = false; }
    // The rows are gone with the store they came from.
    void Reset() { *this = EndFollow(); }

    // Whether rows appended after `count` rows carry the view, `selected` being the first
    // selected row, or -1.
    bool Follows(int selected, int count) const {
        return !m_bScrolledAway && (selected < 0 || selected == count - 1 || m_bFollowerSelection);
    }
    // Whether the user's last scroll left the last row out of view.
    bool ScrolledAway() const { return m_bScrolledAway; }

private:
    bool m_bScrolledAway = false;
    bool m_bFollowerSelection = false;
};
