// KavoEngine page script: geometry of places and ranges, and the pagination (layout style, fitted pictures, pages).
    // ------------------------------------------------------------------
    // Geometry of points and ranges
    // ------------------------------------------------------------------

    var Geometry = {
        visible: function (rect) {
            return rect.height > 0;
        },

        firstRect: function (rects) {
            for (var i = 0; i < rects.length; i++) {
                if (Geometry.visible(rects[i])) {
                    return rects[i];
                }
            }
            return null;
        },

        lastRect: function (rects) {
            for (var i = rects.length - 1; i >= 0; i--) {
                if (Geometry.visible(rects[i])) {
                    return rects[i];
                }
            }
            return null;
        },

        charRect: function (text, index) {
            var range = doc.createRange();
            range.setStart(text, index);
            range.setEnd(text, index + 1);
            return Geometry.firstRect(range.getClientRects());
        },

        nodeRects: function (node) {
            if (node.nodeType === TEXT_NODE) {
                var range = doc.createRange();
                range.selectNodeContents(node);
                return range.getClientRects();
            }
            // A typeset formula is drawn where its added element is.
            return (Content.isTypeset(node) ? node.previousElementSibling : node).getClientRects();
        },

        // The rectangle where a point is drawn; a point in text that is not
        // drawn (collapsed white space) takes the next drawn place.
        rectOfPoint: function (point) {
            var node = point.node;
            if (node.nodeType !== TEXT_NODE) {
                return Geometry.firstRect(Geometry.nodeRects(node)) || Geometry.rectAfter(node);
            }
            for (var i = point.offset; i < node.length; i++) {
                var rect = Geometry.charRect(node, i);
                if (rect) {
                    return rect;
                }
            }
            if (point.offset > 0 && point.offset === node.length) {
                var endRect = Geometry.charRect(node, node.length - 1);
                if (endRect) {
                    return endRect;
                }
            }
            return Geometry.rectAfter(node) || Geometry.rectBefore(node);
        },

        rectAfter: function (node) {
            var walker = Content.walker(Content.root(), NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT);
            walker.currentNode = node;
            while (walker.nextNode()) {
                var n = walker.currentNode;
                if (n.nodeType === TEXT_NODE || Content.isPictureElement(n)) {
                    var rect = Geometry.firstRect(Geometry.nodeRects(n));
                    if (rect) {
                        return rect;
                    }
                }
            }
            return null;
        },

        rectBefore: function (node) {
            var walker = Content.textWalker();
            walker.currentNode = node;
            while (walker.previousNode()) {
                var rect = Geometry.lastRect(Geometry.nodeRects(walker.currentNode));
                if (rect) {
                    return rect;
                }
            }
            return null;
        },

        // Line boxes of the text inside a range, in document coordinates;
        // element boxes are left out so that a mark covers text only.
        textRects: function (range) {
            var rects = [];
            var root = range.commonAncestorContainer;
            if (root.nodeType === TEXT_NODE) {
                Geometry.collectRects(range, rects);
                return Geometry.mergeLines(rects);
            }
            var walker = Content.walker(root, NodeFilter.SHOW_TEXT);
            while (walker.nextNode()) {
                var text = walker.currentNode;
                if (!range.intersectsNode(text) || isWhitespaceText(text)) {
                    continue;
                }
                var part = doc.createRange();
                part.selectNodeContents(text);
                if (text === range.startContainer) {
                    part.setStart(text, range.startOffset);
                }
                if (text === range.endContainer) {
                    part.setEnd(text, range.endOffset);
                }
                Geometry.collectRects(part, rects);
            }
            return Geometry.mergeLines(rects);
        },

        collectRects: function (range, out) {
            var list = range.getClientRects();
            for (var i = 0; i < list.length; i++) {
                var r = list[i];
                if (r.width > 0 && r.height > 0) {
                    out.push({
                        left: r.left + global.scrollX,
                        top: r.top + global.scrollY,
                        right: r.right + global.scrollX,
                        bottom: r.bottom + global.scrollY
                    });
                }
            }
        },

        // Pieces of one line that touch become one box, so that a fill mark
        // is not drawn twice where inline elements meet.
        mergeLines: function (rects) {
            var merged = [];
            rects.forEach(function (r) {
                var prev = merged[merged.length - 1];
                if (prev && Math.abs(prev.top - r.top) < 1 && Math.abs(prev.bottom - r.bottom) < 1 &&
                        r.left <= prev.right + 1 && r.right >= prev.left - 1) {
                    prev.left = Math.min(prev.left, r.left);
                    prev.right = Math.max(prev.right, r.right);
                } else if (prev && Layout.vertical && Math.abs(prev.left - r.left) < 1 &&
                        Math.abs(prev.right - r.right) < 1 && r.top <= prev.bottom + 1 && r.bottom >= prev.top - 1) {
                    // A vertical line's pieces meet top to bottom.
                    prev.top = Math.min(prev.top, r.top);
                    prev.bottom = Math.max(prev.bottom, r.bottom);
                } else {
                    merged.push({ left: r.left, top: r.top, right: r.right, bottom: r.bottom });
                }
            });
            return merged;
        },

        union: function (rects) {
            var u = null;
            rects.forEach(function (r) {
                u = u ? {
                    left: Math.min(u.left, r.left), top: Math.min(u.top, r.top),
                    right: Math.max(u.right, r.right), bottom: Math.max(u.bottom, r.bottom)
                } : { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
            });
            return u;
        }
    };

    // ------------------------------------------------------------------
    // Pagination
    // ------------------------------------------------------------------

    // Every page is one column of the content's own flow. Horizontal text
    // gets columns `width` pixels wide that follow each other rightwards
    // (left-to-right) or leftwards (right-to-left); vertical text gets
    // columns `height` pixels tall that follow each other downwards. A
    // column's text runs `gap / 2` in from either of its page edges, so two
    // pages side by side have `gap` between their texts. Page 1 is always
    // where the content begins, and showing page p means scrolling the
    // document so that page p's start edge meets the view's start edge.
    var Layout = {
        ready: false,
        single: true,
        width: 0,
        height: 0,
        gap: 0,
        count: 0,
        current: 1,
        // The content's own flow: vertical writing stacks the pages along y;
        // reverse pages run against the axis (right-to-left text leftwards).
        writingMode: 'horizontal-tb',
        direction: 'ltr',
        vertical: false,
        reverse: false,
        // Document coordinate, along the pages' axis, of page 1's start edge.
        origin: 0,

        init: function (single, width, height, gap) {
            if (!(width > 0 && height > 0 && gap >= 0 && gap < width) || !Content.root()) {
                Layout.ready = false;
                return 0;
            }
            Layout.single = single;
            Layout.width = width;
            Layout.height = height;
            Layout.gap = gap;
            Layout.readFlow();
            if (Layout.vertical && gap >= height) {
                Layout.ready = false;
                return 0;
            }
            if (doc.designMode === 'on') {
                doc.designMode = 'off';
            }
            Layout.applyStyle();
            Layout.fitPictures();
            Layout.ready = true;
            Layout.origin = Layout.measureOrigin();
            Layout.count = Layout.measure();
            Marks.layer().style.width = Layout.vertical || Layout.reverse ? ''
                : ((Layout.count + 1) * width + global.innerWidth) + 'px';
            TextIndex.reset();
            Marks.redrawAll();
            Layout.goTo(1);
            return Layout.count;
        },

        // The writing mode and direction the book gives its text, read with
        // the layout's own style switched off (the style forces both).
        readFlow: function () {
            var style = doc.getElementById(LAYOUT_STYLE_ID);
            if (style) {
                style.disabled = true;
            }
            var computed = global.getComputedStyle(Content.root());
            var mode = String(computed.writingMode || computed.webkitWritingMode || 'horizontal-tb');
            var rtl = computed.direction === 'rtl';
            if (style) {
                style.disabled = false;
            }
            Layout.vertical = /^(vertical|tb|sideways)/.test(mode);
            Layout.writingMode = Layout.vertical ? (/lr$/.test(mode) ? 'vertical-lr' : 'vertical-rl') : 'horizontal-tb';
            Layout.direction = rtl ? 'rtl' : 'ltr';
            Layout.reverse = rtl;
        },

        applyStyle: function () {
            var W = Layout.width;
            var H = Layout.height;
            var G = Layout.gap;
            var half = G / 2;
            // The root and the body both take the content's flow: the body's
            // columns follow it, and the root's scroll origin must sit where
            // they begin or the later pages could not be scrolled to.
            var flow = 'writing-mode:' + Layout.writingMode + '!important;direction:' + Layout.direction +
                '!important;';
            var css;
            if (Layout.vertical) {
                var columnHeight = H - G;
                css =
                    'html{margin:0!important;padding:0!important;width:' + W + 'px!important;' +
                    'height:' + H + 'px!important;overflow:hidden!important;' + flow + '}' +
                    'body{margin:0!important;padding:' + half + 'px 0!important;width:' + W + 'px!important;' +
                    'height:' + columnHeight + 'px!important;min-height:0!important;max-height:none!important;' +
                    'box-sizing:content-box!important;overflow:visible!important;' +
                    'column-width:' + columnHeight + 'px!important;column-count:auto!important;' +
                    'column-gap:' + G + 'px!important;column-fill:auto!important;' +
                    'overflow-wrap:break-word;' + flow + '}' +
                    'img,svg,video,canvas{max-width:' + W + 'px!important;max-height:' + columnHeight + 'px!important;' +
                    'object-fit:contain;break-inside:avoid;}';
            } else {
                var columnWidth = W - G;
                css =
                    'html{margin:0!important;padding:0!important;height:' + H + 'px!important;' +
                    'overflow:hidden!important;' + flow + '}' +
                    'body{margin:0!important;padding:0 ' + half + 'px!important;height:' + H + 'px!important;' +
                    'width:' + columnWidth + 'px!important;min-width:0!important;max-width:none!important;' +
                    'box-sizing:content-box!important;overflow:visible!important;' +
                    'column-width:' + columnWidth + 'px!important;column-count:auto!important;' +
                    'column-gap:' + G + 'px!important;column-fill:auto!important;' +
                    'overflow-wrap:break-word;' + flow + '}' +
                    'img,svg,video,canvas{max-width:100%!important;max-height:' + H + 'px!important;' +
                    'object-fit:contain;break-inside:avoid;}';
            }
            css += '*{-webkit-user-modify:read-only!important;}';
            var style = doc.getElementById(LAYOUT_STYLE_ID);
            if (!style) {
                style = doc.createElement('style');
                style.id = LAYOUT_STYLE_ID;
                (doc.head || doc.documentElement).appendChild(style);
            }
            style.textContent = css;
        },

        // Pictures scaled down by fitPictures, to be let go at the next layout.
        fitted: [],

        // A picture as large as the page across its lines (as tall as the
        // page in horizontal writing, as wide as it in vertical writing)
        // still needs room for its line box and its paragraph's or figure's
        // margins, padding and borders; with none left it moves to the next
        // page and leaves a blank one in front of it. Such a picture is
        // scaled down until all of it fits one page.
        fitPictures: function () {
            Layout.fitted.forEach(function (fitted) {
                fitted.picture.style.setProperty(fitted.property, fitted.value, fitted.priority);
            });
            Layout.fitted = [];
            var root = Content.root();
            var vertical = Layout.vertical;
            // The page's room across the lines, the cap that scales a
            // picture along it, and the sides that take room along it.
            var room = vertical ? Layout.width : Layout.height;
            var property = vertical ? 'max-width' : 'max-height';
            var sides = vertical ? ['Left', 'Right'] : ['Top', 'Bottom'];
            var px = function (value) {
                var n = parseFloat(value);
                return isNaN(n) ? 0 : n;
            };
            var across = function (style) {
                var sum = 0;
                sides.forEach(function (side) {
                    sum += px(style['margin' + side]) + px(style['padding' + side]) +
                        px(style['border' + side + 'Width']);
                });
                return sum;
            };
            var pictures = root.querySelectorAll('img,svg,video,canvas');
            for (var i = 0; i < pictures.length; i++) {
                var picture = pictures[i];
                if (picture.ownerSVGElement) {
                    continue;
                }
                var box = picture.getBoundingClientRect();
                var extent = vertical ? box.width : box.height;
                if (!(extent > room / 2)) {
                    continue;
                }
                var block = picture.parentElement;
                while (block && block !== root && /^inline/.test(global.getComputedStyle(block).display)) {
                    block = block.parentElement;
                }
                if (!block) {
                    continue;
                }
                var style = global.getComputedStyle(block);
                var fontSize = px(style.fontSize);
                var line = style.lineHeight === 'normal' ? fontSize * 1.3 : px(style.lineHeight);
                var needed = Math.max(line, extent + fontSize * 0.3) - extent;
                if (block !== root) {
                    needed += across(style);
                }
                needed += across(global.getComputedStyle(picture));
                if (extent + needed <= room) {
                    continue;
                }
                Layout.fitted.push({
                    picture: picture,
                    property: property,
                    value: picture.style.getPropertyValue(property),
                    priority: picture.style.getPropertyPriority(property)
                });
                picture.style.setProperty(property, Math.max(16, Math.floor(room - needed) - 1) + 'px', 'important');
            }
        },

        // Length of a page along the pages' axis.
        size: function () {
            return Layout.vertical ? Layout.height : Layout.width;
        },

        // Page 1 starts at the body's start edge: its left edge for
        // left-to-right text, its right edge for right-to-left text, its top
        // for vertical text (its bottom when vertical lines run upwards).
        measureOrigin: function () {
            var box = doc.body.getBoundingClientRect();
            if (Layout.vertical) {
                return (Layout.reverse ? box.bottom : box.top) + global.scrollY;
            }
            return (Layout.reverse ? box.right : box.left) + global.scrollX;
        },

        // Distance from page 1's start edge, in reading order, of a document
        // coordinate along the pages' axis.
        advance: function (coordinate) {
            return Layout.reverse ? Layout.origin - coordinate : coordinate - Layout.origin;
        },

        // A box's start and end along the pages' axis, in reading order
        // ({left, top, right, bottom} in document coordinates).
        startOfBox: function (box) {
            if (Layout.vertical) {
                return Layout.reverse ? box.bottom : box.top;
            }
            return Layout.reverse ? box.right : box.left;
        },

        endOfBox: function (box) {
            if (Layout.vertical) {
                return Layout.reverse ? box.top : box.bottom;
            }
            return Layout.reverse ? box.left : box.right;
        },

        // A viewport rectangle in document coordinates.
        documentBox: function (rect) {
            return {
                left: rect.left + global.scrollX, right: rect.right + global.scrollX,
                top: rect.top + global.scrollY, bottom: rect.bottom + global.scrollY
            };
        },

        // Pages = the column that holds the farthest drawn content. The
        // book's body reports one box per column it runs through; its last
        // text or picture covers content that overflows the body's boxes.
        measure: function () {
            var root = Content.root();
            var farthest = 0;
            var addRects = function (rects) {
                for (var i = 0; i < rects.length; i++) {
                    if (rects[i].width > 0 || rects[i].height > 0) {
                        farthest = Math.max(farthest, Layout.advance(Layout.endOfBox(Layout.documentBox(rects[i]))));
                    }
                }
            };
            addRects(root.getClientRects());
            var last = Content.lastTextIn(root);
            if (last) {
                addRects(Geometry.nodeRects(last));
            }
            var pictures = root.querySelectorAll('img,svg,video,canvas,object,embed');
            if (pictures.length) {
                addRects(pictures[pictures.length - 1].getClientRects());
            }
            if (farthest <= 0) {
                return 1;
            }
            return Math.max(1, Math.floor((farthest - 1 - Layout.gap / 2) / Layout.size()) + 1);
        },

        // Page of a distance from page 1's start edge.
        pageOfAdvance: function (advance) {
            var page = Math.floor(advance / Layout.size()) + 1;
            return Math.min(Math.max(page, 1), Layout.count);
        },

        // Page of a box in document coordinates: the page of a point just
        // inside its start edge.
        pageOfBox: function (box) {
            var extent = Layout.vertical ? box.bottom - box.top : box.right - box.left;
            return Layout.pageOfAdvance(Layout.advance(Layout.startOfBox(box)) + Math.min(1, extent / 2));
        },

        // Page of a rectangle in viewport coordinates.
        pageOfRect: function (rect) {
            return Layout.pageOfBox(Layout.documentBox(rect));
        },

        pageOfPoint: function (point) {
            var rect = point ? Geometry.rectOfPoint(point) : null;
            return rect ? Layout.pageOfRect(rect) : -1;
        },

        // Scroll position {x, y} that shows page p at the view's start edge.
        offsetOfPage: function (page) {
            var along = (page - 1) * Layout.size();
            if (Layout.vertical) {
                return { x: 0, y: Layout.reverse ? Layout.origin - along - global.innerHeight : Layout.origin + along };
            }
            return { x: Layout.reverse ? Layout.origin - along - global.innerWidth : Layout.origin + along, y: 0 };
        },

        goTo: function (page) {
            Layout.current = page;
            var offset = Layout.offsetOfPage(page);
            global.scrollTo(offset.x, offset.y);
            return page;
        },

        // Keeps the shown page in place when something else scrolls the
        // document (a selection dragged past the edge, find, focus).
        snap: function () {
            if (!Layout.ready) {
                return;
            }
            var offset = Layout.offsetOfPage(Layout.current);
            if (Math.abs(global.scrollX - offset.x) > 1 || Math.abs(global.scrollY - offset.y) > 1) {
                global.scrollTo(offset.x, offset.y);
            }
        },

        // The first text (or picture) drawn on a page.
        firstPointOfPage: function (page) {
            var walker = Content.walker(Content.root(), NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT);
            while (walker.nextNode()) {
                var n = walker.currentNode;
                var isText = n.nodeType === TEXT_NODE;
                if (!(isText ? !isWhitespaceText(n) : Content.isPictureElement(n))) {
                    continue;
                }
                var rects = Geometry.nodeRects(n);
                var lastRect = Geometry.lastRect(rects);
                if (!lastRect || Layout.pageOfRect(lastRect) < page) {
                    continue;
                }
                if (!isText || Layout.pageOfRect(Geometry.firstRect(rects)) >= page) {
                    return { node: n, offset: 0 };
                }
                return { node: n, offset: Layout.firstOffsetOnPage(n, page) };
            }
            return null;
        },

        // Smallest character offset of `text` drawn on `page` or later; the
        // text node is known to start before the page and end on or after it.
        firstOffsetOnPage: function (text, page) {
            var lo = 0;
            var hi = text.length - 1;
            while (lo < hi) {
                var mid = (lo + hi) >> 1;
                if (Layout.charPage(text, mid) >= page) {
                    hi = mid;
                } else {
                    lo = mid + 1;
                }
            }
            return lo;
        },

        // Page of a character; one that is not drawn counts with the next
        // drawn character of its node.
        charPage: function (text, index) {
            for (var i = index; i < text.length; i++) {
                var rect = Geometry.charRect(text, i);
                if (rect) {
                    return Layout.pageOfRect(rect);
                }
            }
            return Layout.count + 1;
        },

        // Text drawn from the start of `page` over `columns` pages.
        pageText: function (page, columns) {
            var start = Layout.firstPointOfPage(page);
            if (!start) {
                return '';
            }
            var end = page + columns <= Layout.count ? Layout.firstPointOfPage(page + columns) : null;
            var range = Points.toRange(start, start);
            if (end) {
                Points.setBoundary(range, 'setEnd', 'setEndBefore', end);
            } else {
                range.setEnd(Content.root(), Content.root().childNodes.length);
            }
            return collapseSpaces(range.toString());
        },

        // Position of the shown page: CFI, XPath and offset of its first text.
        position: function () {
            var point = Layout.firstPointOfPage(Layout.current) || Points.startOf(Content.root());
            var cfi = point ? Cfi.fromPoint(point) : '/' + Cfi.BODY_STEP;
            var xpath = point ? XPath.fromPoint(point) : { path: Content.rootXPath(), offset: 0 };
            return [cfi, xpath.path, xpath.offset];
        }
    };

