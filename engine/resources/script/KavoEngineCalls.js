// KavoEngine page script, last part: input reported to the engine and the engine's calls; closes the wrapper.
    // ------------------------------------------------------------------
    // Input: touch points, mark and picture clicks
    // ------------------------------------------------------------------

    function pointText(event) {
        return Math.round(event.clientX) + ',' + Math.round(event.clientY);
    }

    function insideLink(element) {
        return !!(element && element.closest && element.closest('a[href]'));
    }

    doc.addEventListener('mousedown', function (event) {
        if (event.button === 0) {
            Report.send('touchstart:', pointText(event));
        }
    }, true);

    doc.addEventListener('mouseup', function (event) {
        if (event.button === 0) {
            Report.send('touchend:', pointText(event));
        }
    }, true);

    doc.addEventListener('click', function (event) {
        var selection = global.getSelection();
        if (event.button !== 0 || (selection && !selection.isCollapsed) || insideLink(event.target)) {
            return;
        }
        var id = Marks.idAt(event.clientX + global.scrollX, event.clientY + global.scrollY);
        if (id !== null) {
            Report.send('kavoscheme:', id);
            return;
        }
        var image = Links.imageAt(event.target);
        if (image) {
            Report.send('kavoimgscheme:', image);
        }
    }, false);

    global.addEventListener('scroll', Layout.snap, { passive: true });

    // Pages are read, never edited, whatever the book's markup asks for
    // (contenteditable, design mode): every edit is refused before it
    // happens, typing, pasting, dropping and cutting alike.
    doc.addEventListener('beforeinput', function (event) {
        event.preventDefault();
    }, true);
    ['paste', 'drop', 'cut'].forEach(function (type) {
        doc.addEventListener(type, function (event) {
            var target = event.target;
            if (doc.designMode === 'on' || (target && target.isContentEditable)) {
                event.preventDefault();
            }
        }, true);
    });

    // ------------------------------------------------------------------
    // The engine's calls
    // ------------------------------------------------------------------

    function needLayout(failure, fn) {
        return function () {
            return Layout.ready ? fn.apply(null, arguments) : failure;
        };
    }

    function movedTo(page) {
        return page >= 1 && page <= Layout.count ? Layout.goTo(page) : -1;
    }

    var PageInfo = {
        GetCurrPageNo: api('GetCurrPageNo', needLayout(0, function () {
            return Layout.current;
        }), 0),

        // How the pages follow each other: 0 side by side, 1 downwards
        // with lines running right-to-left, 2 downwards with lines running
        // left-to-right.
        GetPageFlow: api('GetPageFlow', needLayout(0, function () {
            if (!Layout.vertical) {
                return 0;
            }
            return Layout.writingMode === 'vertical-lr' ? 2 : 1;
        }), 0),

        GetCfiPageNumber: api('GetCfiPageNumber', needLayout(-1, function (cfi) {
            return Layout.pageOfPoint(Cfi.toPoint(cfi));
        }), -1),

        // CFI;XPath;offset;text of the shown page. Flag 1: only this web
        // view's current page is shown (the other half belongs to another
        // view); otherwise a spread's text covers both of its pages.
        GetLastReadPageCfiAndText_ReturnString: api('GetLastReadPageCfiAndText', needLayout('', function (flag) {
            var columns = Layout.single || toInt(flag, 0) === 1 ? 1 : 2;
            var position = Layout.position();
            position.push(fieldText(Layout.pageText(Layout.current, columns)));
            return position.join(';');
        }), ''),

        GetHitTest: api('GetHitTest', function (x, y) {
            var element = doc.elementFromPoint(x, y);
            var hit = insideLink(element) || !!Links.imageAt(element) ||
                Marks.idAt(x + global.scrollX, y + global.scrollY) !== null;
            return hit ? 'true' : 'false';
        }, 'false'),

        GetImageSrc: api('GetImageSrc', function (x, y) {
            return Links.imageAt(doc.elementFromPoint(x, y)) || '';
        }, '')
    };

    var PageNavi = {
        MoveNextPage: api('MoveNextPage', needLayout(-1, function () {
            return movedTo(Layout.current + 1);
        }), -1),

        MovePrevPage: api('MovePrevPage', needLayout(-1, function () {
            return movedTo(Layout.current - 1);
        }), -1),

        MoveFirstPage: api('MoveFirstPage', needLayout(-1, function () {
            return Layout.goTo(1);
        }), -1),

        MoveLastPage: api('MoveLastPage', needLayout(-1, function () {
            return Layout.goTo(Layout.count);
        }), -1),

        MoveTargetPage: api('MoveTargetPage', needLayout(-1, function (page) {
            return movedTo(toInt(page, -1));
        }), -1),

        // Scrolls the document back to a page when it has moved off it, in
        // whichever direction the content's pages follow each other; the
        // page becomes the shown one. The page, or -1 when there is none.
        ShowPage: api('ShowPage', needLayout(-1, function (page) {
            var target = toInt(page, -1);
            if (target < 1 || target > Layout.count) {
                return -1;
            }
            Layout.current = target;
            Layout.snap();
            return target;
        }), -1),

        MoveCfiPage: api('MoveCfiPage', needLayout(-1, function (cfi) {
            return movedTo(Layout.pageOfPoint(Cfi.toPoint(cfi)));
        }), -1),

        MoveAnchorName: api('MoveAnchorName', needLayout(-1, function (name) {
            return movedTo(Links.pageOfTarget(name));
        }), -1),

        GetAnchorPageNumber: api('GetAnchorPageNumber', needLayout(-1, function (name) {
            return Links.pageOfTarget(name);
        }), -1),

        GetAnchorsText: api('GetAnchorsText', function () {
            return Links.list();
        }, '')
    };

    var DPControl = {
        GetSelectedText: api('GetSelectedText', function () {
            var selection = global.getSelection();
            return selection ? selection.toString() : '';
        }, ''),

        // start CFI;end CFI;y;x;width;height;start XPath;start offset;
        // end XPath;end offset — or "" without a selection.
        GetSelectedRange: api('GetSelectedRange', function () {
            return Selecting.record();
        }, '')
    };

    var Selection = {
        DeleteSelection: api('DeleteSelection', function () {
            var selection = global.getSelection();
            if (selection) {
                selection.removeAllRanges();
            }
            return '';
        }, '')
    };

    var Highlight = {
        Remove: api('Highlight.Remove', function (id) {
            return Marks.remove(String(id)) ? 1 : 0;
        }, 0),

        RemoveAll: api('Highlight.RemoveAll', function () {
            Marks.removeAll();
            return 0;
        }, 0),

        // 0 when the mark was recoloured, -1 when no mark has that id.
        ChangeBackColor: api('Highlight.ChangeBackColor', function (id, colour, drawType) {
            return Marks.recolour(String(id), colour, toInt(drawType, 0)) ? 0 : -1;
        }, -1)
    };

    var SearchControl = {
        Search: api('Search', needLayout('', function (format, keyword, first, maxHits, context, open, close) {
            return Search.run(keyword, first, maxHits, context,
                open == null ? '' : String(open), close == null ? '' : String(close));
        }), ''),

        // (start CFI, end CFI) of the chosen hit -> the marked text; "" when
        // the hit is not in this page.
        MarkResult: api('MarkResult', needLayout('', function (startCfi, endCfi) {
            return Marks.showFound(String(startCfi), String(endCfi));
        }), ''),

        ClearResult: api('ClearResult', function () {
            Marks.clearFound();
            return '';
        }, '')
    };

    var TTSHandler = {
        TTSInitPage: api('TTSInitPage', needLayout(0, function (rightColumn) {
            return Speech.init(toInt(rightColumn, 0) === 1 || rightColumn === true);
        }), 0),

        FindSentence: api('FindSentence', function (cfi) {
            return Speech.find(cfi);
        }, -1),

        GetSentence: api('GetSentence', function (i, colour) {
            return Speech.get(toInt(i, -1), colour);
        }, ''),

        TTSEndPage: api('TTSEndPage', function () {
            Speech.end();
            return '';
        }, '')
    };

    var HtmlCtrl = {
        // (scroll mode, 1 single page / 0 spread, page width, page height,
        // gap between two pages, spine index, paging flag) -> page count;
        // 0 when the page cannot be laid out. Pages are always side by side
        // columns; the scroll mode, spine index and paging flag only keep
        // the engine's call shape.
        InitPage: api('InitPage', function (scrollMode, orientation, width, height, gap) {
            return Layout.init(toInt(orientation, 1) !== 0, toInt(width, 0), toInt(height, 0), toInt(gap, 0));
        }, 0),

        // A counting view's one call per load: (1 single page / 0 spread,
        // page width, page height, gap, JSON list of anchor names) -> JSON
        // text {pages, anchors (the link list), anchorPages (name -> page,
        // -1 when not found)}.
        CountPage: api('CountPage', function (orientation, width, height, gap, names, marks) {
            var pages = Layout.init(toInt(orientation, 1) !== 0, toInt(width, 0), toInt(height, 0), toInt(gap, 0));
            var found = {};
            var list = JSON.parse(String(names || '[]'));
            for (var i = 0; i < list.length; ++i) {
                var name = String(list[i]);
                found[name] = Layout.ready ? Links.pageOfTarget(name) : -1;
            }
            return JSON.stringify({ pages: pages, anchors: Links.list(), anchorPages: found,
                marks: Layout.ready ? placeMarks(JSON.parse(String(marks || '[]'))) : [] });
        }, ''),

        GetCurrentHideHeight_ForVScrollMode: api('GetCurrentHideHeight', function () {
            return Math.round(global.scrollY);
        }, 0),

        PageInfo: PageInfo,
        PageNavi: PageNavi,
        DPControl: DPControl,
        Selection: Selection,
        Highlight: Highlight,
        SearchControl: SearchControl,
        TTSHandler: TTSHandler
    };

    global.KavoEngine = { HtmlCtrl: HtmlCtrl };

    // CFI;XPath;offset of the shown page's first text.
    global.jov_getLastReadPageCfi = api('jov_getLastReadPageCfi', needLayout('', function () {
        return Layout.position().join(';');
    }), '');

    // "0:-:page:x:y:width:height" when drawn ("-1" when the range cannot be
    // found); the box is the mark's part on its first page, in the web
    // view's coordinates.
    global.jov_add_highlight_ios = api('jov_add_highlight_ios', needLayout('-1', function (id, startCfi, endCfi, colour, drawType) {
        var record = Marks.add(String(id), startCfi, endCfi, colour, toInt(drawType, 0));
        if (!record) {
            return '-1';
        }
        var page = Layout.pageOfBox(record.rects[0]);
        var onPage = record.rects.filter(function (r) {
            return Layout.pageOfBox(r) === page;
        });
        var box = Geometry.union(onPage);
        return ['0', '-', page,
            Math.round(box.left - global.scrollX), Math.round(box.top - global.scrollY),
            Math.round(box.right - box.left), Math.round(box.bottom - box.top)].join(':');
    }), '-1');

    // "start CFI,end CFI" of an XPath range; "" when it cannot be found.
    global.jov_XPathToCfi_ios = api('jov_XPathToCfi_ios', function (startPath, endPath, startOffset, endOffset) {
        var start = XPath.toPoint(startPath, startOffset);
        var end = XPath.toPoint(endPath, endOffset);
        var startCfi = start && Cfi.fromPoint(start);
        var endCfi = end && Cfi.fromPoint(end);
        return startCfi && endCfi ? startCfi + ',' + endCfi : '';
    }, '');

    // The annotations of a counted page placed as the shown pages place them:
    // each {id} with "cfi" (the converted position when it was an XPath,
    // "" when it could not be converted), "drawn" (a highlight's or memo's
    // answer) or "page" (a bookmark's page).
    function placeMarks(marks) {
        return marks.map(function (m) {
            var placed = { id: String(m.id) };
            var start = m.start;
            var end = m.end;
            if (toInt(m.version, 1) === 0) {
                var cfi = toInt(m.type, 0) === 1
                    ? global.jov_XPathToCfi2_ios(m.startXPath, m.startOffset)
                    : global.jov_XPathToCfi_ios(m.startXPath, m.endXPath, m.startOffset, m.endOffset);
                placed.cfi = cfi || '';
                if (!cfi || cfi.indexOf(',') < 0) {
                    return placed;
                }
                start = cfi.split(',')[0];
                end = cfi.split(',')[1];
            }
            var type = toInt(m.type, 0);
            if (type === 2 || type === 3) {
                placed.drawn = global.jov_add_highlight_ios(placed.id, start, end, m.color, m.drawType);
            } else if (type === 1) {
                placed.page = HtmlCtrl.PageInfo.GetCfiPageNumber(start);
            }
            return placed;
        });
    }

    // "CFI,CFI" of one XPath place; "" when it cannot be found.
    global.jov_XPathToCfi2_ios = api('jov_XPathToCfi2_ios', function (path, offset) {
        var point = XPath.toPoint(path, offset);
        var cfi = point && Cfi.fromPoint(point);
        return cfi ? cfi + ',' + cfi : '';
    }, '');
}(window));
