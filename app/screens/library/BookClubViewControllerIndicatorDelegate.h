#pragma once

// Receives the book-club screen's loading-overlay requests; one overlay
// serves every request, and a single removal ends it.
class BookClubViewControllerIndicatorDelegate {
public:
    virtual ~BookClubViewControllerIndicatorDelegate() = default;
    virtual void showBookClubVCIndicator() = 0;
    virtual void removeBookClubVCIndicator() = 0;
};
