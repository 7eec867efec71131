/*
 * KavoEngine page script.
 *
 * Linked into every page the engine builds from a spine item. The page puts
 * the book's body content two div levels below <body>; this script lays that
 * content out as pages (CSS columns, one page per column, along the content's
 * own direction and writing mode), keeps positions as EPUB CFIs and XPaths,
 * draws highlights, searches the text, cuts the page into sentences for
 * read-aloud, and reports clicks to the engine.
 *
 * The engine evaluates the calls of KavoEngine.HtmlCtrl and the jov_*
 * functions and reads back a string or a number. Results that carry several
 * values are joined by ";", "," or ":" and no field ever contains the
 * separator of its result. The script reports to the engine over the page's
 * web channel, with a report name ("touchstart:", "touchend:", "kavoscheme:",
 * "kavoimgscheme:", "ios-log:") and its payload.
 *
 * Positions:
 *  - A CFI here is the content-document part of an EPUB CFI, e.g.
 *    "/4/2[chap]/6/1:24": "/4" is the book's body, even steps are elements,
 *    odd steps are chunks of text between elements, ":n" is a character
 *    offset, "[id]" asserts an element's id. The two wrapper divs are not
 *    part of the path, so a CFI means the same place in the book's own file.
 *    Foreign CFIs ("epubcfi(/6/4!/4/2/1:0)", text assertions) are accepted.
 *  - An XPath names an element below "/HTML/BODY/DIV/DIV" (the book's body)
 *    with 1-based indexes among siblings of the same name where needed; its
 *    offset counts the characters of the element's text before the place.
 *
 * The script never changes the book's DOM: marks are drawn in a layer of
 * their own outside <body>, so positions stay valid while marks come and go.
 * A page whose formulas are typeset (KavoMath.js) draws each one in an
 * element added just before the book's own, hidden <math>; positions,
 * search and read-aloud pass the added elements by, so that they mean the
 * same place with or without the typeset formula.
 */
(function (global) {
    'use strict';

    if (global.KavoEngine && global.KavoEngine.HtmlCtrl) {
        return; // a page that links the script twice keeps the first copy
    }

    var doc = global.document;
    var TEXT_NODE = 3;
    var ELEMENT_NODE = 1;

    var LAYOUT_STYLE_ID = 'kavo-layout-style';
    var MARK_LAYER_ID = 'kavo-mark-layer';
    var TTS_MARK_ID = 'jov_tts_hl';
    // The search hit the reader chose, marked until the next choice or search.
    var FOUND_MARK_ID = 'kavo-found-hl';
    var FOUND_COLOUR = '#ff8c00';
    var DEFAULT_MARK_COLOUR = '#ffd700';
    var FILL_OPACITY = '0.35';
    var UNDERLINE_THICKNESS = 2;
    // Marks the elements the page adds to the content and the formulas they draw.
    var ADDED_ATTRIBUTE = 'data-kavo-added';
    var TYPESET_ATTRIBUTE = 'data-kavo-typeset';

    // ------------------------------------------------------------------
    // Small helpers
    // ------------------------------------------------------------------

    function toInt(value, fallback) {
        var n = parseInt(value, 10);
        return isNaN(n) ? fallback : n;
    }

    function collapseSpaces(text) {
        return String(text).replace(/\s+/g, ' ').trim();
    }

    // Link texts travel HTML-escaped; the engine decodes them again.
    function escapeHtml(text) {
        return String(text)
            .replace(/&/g, '&amp;')
            .replace(/</g, '&lt;')
            .replace(/>/g, '&gt;')
            .replace(/"/g, '&quot;')
            .replace(/'/g, '&#x27;');
    }

    // Characters XML 1.0 cannot carry are dropped, the rest escaped.
    function escapeXml(text) {
        return String(text)
            .replace(/[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]/g, '')
            .replace(/&/g, '&amp;')
            .replace(/</g, '&lt;')
            .replace(/>/g, '&gt;')
            .replace(/"/g, '&quot;')
            .replace(/'/g, '&apos;');
    }

    function escapeRegExp(text) {
        return String(text).replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    }

    // A text that is the last field of a ";"-joined result must not carry ";".
    function fieldText(text) {
        return String(text).replace(/;/g, '\uFF1B');
    }

    // Colours come as "#rrggbb"; anything else falls back to the default so
    // that no outside text reaches a style declaration.
    function safeColour(colour) {
        var text = String(colour == null ? '' : colour).trim();
        if (/^[0-9a-fA-F]{6}$/.test(text)) {
            text = '#' + text;
        }
        return /^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6})$/.test(text) ? text : DEFAULT_MARK_COLOUR;
    }

    function isWhitespaceText(node) {
        return !/\S/.test(node.data);
    }

    // ------------------------------------------------------------------
    // Reports to the engine
    // ------------------------------------------------------------------

    // Reports go over the page's web channel, which only a script of the
    // page's own top document can reach; book markup cannot send one. The
    // channel opens asynchronously, so reports made before it is open wait
    // in arrival order. A page without the channel (never one of the
    // engine's) reports nothing.
    var Report = {
        target: null,
        waiting: [],
        open: function () {
            var transport = global.qt && global.qt.webChannelTransport;
            if (!transport || typeof global.QWebChannel !== 'function') {
                Report.waiting = null;
                return;
            }
            new global.QWebChannel(transport, function (channel) {
                Report.target = channel.objects.kavo || null;
                var queued = Report.waiting || [];
                Report.waiting = null;
                queued.forEach(function (item) {
                    Report.send(item[0], item[1]);
                });
            });
        },
        send: function (prefix, payload) {
            if (Report.target) {
                Report.target.report(String(prefix), String(payload));
            } else if (Report.waiting) {
                Report.waiting.push([prefix, payload]);
            }
        },
        log: function (text) {
            Report.send('ios-log:', encodeURIComponent(String(text)));
        }
    };
    Report.open();

    // Public calls never throw into the engine: a failure is logged and the
    // call answers its documented failure value.
    function api(name, fn, failure) {
        return function () {
            try {
                return fn.apply(null, arguments);
            } catch (e) {
                Report.log('KavoEngine ' + name + ' failed: ' + (e && e.message ? e.message : e));
                return failure;
            }
        };
    }

    // ------------------------------------------------------------------
    // The book's content inside the page
    // ------------------------------------------------------------------

    var Content = {
        // The book's body: the second div level below <body>. A page built
        // without the wrapper falls back to <body> itself.
        root: function () {
            var body = doc.body;
            if (!body) {
                return null;
            }
            // Found by its id first: a formula typesetter puts a measuring
            // div of its own before it.
            var outer = doc.getElementById('jov_page');
            if (!outer || outer.parentNode !== body) {
                outer = Content.firstChildNamed(body, 'DIV');
            }
            var inner = outer && Content.firstChildNamed(outer, 'DIV');
            return inner || body;
        },

        rootXPath: function () {
            return Content.root() === doc.body ? '/HTML/BODY' : '/HTML/BODY/DIV/DIV';
        },

        firstChildNamed: function (parent, name) {
            for (var c = parent.firstElementChild; c; c = c.nextElementSibling) {
                if (c.nodeName.toUpperCase() === name) {
                    return c;
                }
            }
            return null;
        },

        textWalker: function (root) {
            return Content.walker(root || Content.root(), NodeFilter.SHOW_TEXT);
        },

        // A tree walker that passes the added elements by, subtree and all.
        // Only pages with typeset formulas have any, and only they pay for
        // the filter.
        walker: function (root, what) {
            return doc.createTreeWalker(root, what, Content.hasAdded() ? Content.addedFilter : null);
        },

        addedFilter: {
            acceptNode: function (node) {
                return Content.insideAdded(node) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT;
            }
        },

        // The element itself, or the first sibling after it that the page did not add.
        nextElement: function (element) {
            while (element && Content.isAdded(element)) {
                element = element.nextElementSibling;
            }
            return element;
        },

        isAdded: function (node) {
            return node.nodeType === ELEMENT_NODE && Content.hasAdded() && node.hasAttribute(ADDED_ATTRIBUTE);
        },

        hasAdded: function () {
            return !!(global.KavoMath && global.KavoMath.added);
        },

        insideAdded: function (node) {
            if (!Content.hasAdded()) {
                return false;
            }
            for (var n = node; n && n !== doc.body; n = n.parentNode) {
                if (Content.isAdded(n)) {
                    return true;
                }
            }
            return false;
        },

        // A typeset formula of the book, drawn by the added element before it.
        isTypeset: function (node) {
            return node.nodeType === ELEMENT_NODE && node.hasAttribute(TYPESET_ATTRIBUTE) &&
                !!node.previousElementSibling && Content.isAdded(node.previousElementSibling);
        },

        // First text node at or after `node` in document order, inside root.
        textAtOrAfter: function (node) {
            if (!node) {
                return null;
            }
            if (node.nodeType === TEXT_NODE) {
                return node;
            }
            var walker = Content.textWalker();
            walker.currentNode = node;
            return walker.nextNode();
        },

        // Last text node before `node` in document order (node's own text
        // excluded), inside root.
        textBefore: function (node) {
            var walker = Content.textWalker();
            walker.currentNode = node;
            return walker.previousNode();
        },

        // The node a DOM boundary point (container, offset) sits before;
        // null at the very end of the content.
        nodeAfterBoundary: function (container, offset) {
            if (container.nodeType !== TEXT_NODE && offset < container.childNodes.length) {
                return container.childNodes[offset];
            }
            var root = Content.root();
            for (var n = container; n && n !== root; n = n.parentNode) {
                if (n.nextSibling) {
                    return n.nextSibling;
                }
            }
            return null;
        },

        lastTextIn: function (node) {
            var walker = Content.textWalker(node);
            var last = null;
            while (walker.nextNode()) {
                last = walker.currentNode;
            }
            return last;
        },

        // Images and other replaced elements stand for a place when a page
        // holds no text.
        isPictureElement: function (node) {
            return node.nodeType === ELEMENT_NODE &&
                (/^(IMG|SVG|VIDEO|CANVAS|OBJECT|EMBED|IMAGE)$/i.test(node.nodeName) || Content.isTypeset(node));
        }
    };

    // ------------------------------------------------------------------
    // Points: a place in the content, {node, offset}. For a text node the
    // offset is a character offset; an element point (offset 0) stands for
    // the element itself and is used only where no text is near.
    // ------------------------------------------------------------------

    var Points = {
        // A DOM boundary moved forward onto the nearest text.
        forward: function (container, offset) {
            if (container.nodeType === TEXT_NODE) {
                return { node: container, offset: Math.min(Math.max(offset, 0), container.length) };
            }
            var after = Content.nodeAfterBoundary(container, offset);
            var text = after ? Content.textAtOrAfter(after) : null;
            if (text) {
                return { node: text, offset: 0 };
            }
            return Points.backward(container, offset, true);
        },

        // A DOM boundary moved backward onto the end of the nearest text.
        backward: function (container, offset, noForward) {
            if (container.nodeType === TEXT_NODE) {
                return { node: container, offset: Math.min(Math.max(offset, 0), container.length) };
            }
            var after = Content.nodeAfterBoundary(container, offset);
            var text = after ? Content.textBefore(after) : Content.lastTextIn(Content.root());
            if (text) {
                return { node: text, offset: text.length };
            }
            return noForward ? Points.pictureNear(container, offset) : Points.forward(container, offset);
        },

        pictureNear: function (container, offset) {
            var after = Content.nodeAfterBoundary(container, offset) || container;
            var walker = Content.walker(Content.root(), NodeFilter.SHOW_ELEMENT);
            walker.currentNode = after;
            for (var n = after; n; n = walker.nextNode()) {
                if (Content.isPictureElement(n)) {
                    return { node: n, offset: 0 };
                }
            }
            return null;
        },

        // The start of an element's content.
        startOf: function (element) {
            return Points.forward(element, 0);
        },

        toRange: function (start, end) {
            var range = doc.createRange();
            Points.setBoundary(range, 'setStart', 'setStartBefore', start);
            Points.setBoundary(range, 'setEnd', 'setEndAfter', end);
            return range;
        },

        setBoundary: function (range, textSetter, elementSetter, point) {
            if (point.node.nodeType === TEXT_NODE) {
                range[textSetter](point.node, point.offset);
            } else {
                range[elementSetter](point.node);
            }
        },

        compare: function (a, b) {
            var ra = doc.createRange();
            Points.setBoundary(ra, 'setStart', 'setStartBefore', a);
            var rb = doc.createRange();
            Points.setBoundary(rb, 'setStart', 'setStartBefore', b);
            return ra.compareBoundaryPoints(Range.START_TO_START, rb);
        }
    };

    // ------------------------------------------------------------------
    // EPUB CFI (content-document part)
    // ------------------------------------------------------------------

    var Cfi = {
        BODY_STEP: 4,

        // Ids that would need CFI escaping, contain a separator of our
        // results or a quote get no assertion; assertions are optional.
        assertion: function (element) {
            var id = element.id;
            return id && /^[^\^\[\](),;=\s'"`\\]+$/.test(id) ? '[' + id + ']' : '';
        },

        elementStep: function (element) {
            var index = 1;
            for (var s = element.previousElementSibling; s; s = s.previousElementSibling) {
                if (!Content.isAdded(s)) {
                    index++;
                }
            }
            return '/' + (index * 2) + Cfi.assertion(element);
        },

        // Odd step index of the text chunk holding `text`, and the number of
        // characters of that chunk before it.
        textChunk: function (text) {
            var elements = 0;
            var before = 0;
            for (var c = text.parentNode.firstChild; c && c !== text; c = c.nextSibling) {
                if (Content.isAdded(c)) {
                    continue;
                }
                if (c.nodeType === ELEMENT_NODE) {
                    elements++;
                    before = 0;
                } else if (c.nodeType === TEXT_NODE) {
                    before += c.length;
                }
            }
            return { step: elements * 2 + 1, before: before };
        },

        fromPoint: function (point) {
            if (!point) {
                return null;
            }
            var root = Content.root();
            var node = point.node;
            var terminal = '';
            if (node.nodeType === TEXT_NODE) {
                var chunk = Cfi.textChunk(node);
                terminal = '/' + chunk.step + ':' + (chunk.before + point.offset);
                node = node.parentNode;
            }
            var steps = [];
            while (node && node !== root) {
                steps.unshift(Cfi.elementStep(node));
                node = node.parentNode;
            }
            if (node !== root) {
                return null;
            }
            return '/' + Cfi.BODY_STEP + steps.join('') + terminal;
        },

        // Parses a CFI into its steps and terminal offset. Text assertions,
        // side bias and range parts are read past and ignored.
        parse: function (text) {
            var s = String(text == null ? '' : text).trim();
            var wrapped = /^epubcfi\(([\s\S]*)\)$/.exec(s);
            if (wrapped) {
                s = wrapped[1];
            }
            var bang = s.indexOf('!');
            if (bang >= 0) {
                s = s.slice(bang + 1);
            }
            var steps = [];
            var offset = null;
            var i = 0;
            var readNumber = function () {
                var start = i;
                while (i < s.length && s[i] >= '0' && s[i] <= '9') {
                    i++;
                }
                return i > start ? parseInt(s.slice(start, i), 10) : NaN;
            };
            var readBracket = function () {
                var out = '';
                i++; // '['
                while (i < s.length && s[i] !== ']') {
                    if (s[i] === '^' && i + 1 < s.length) {
                        i++;
                    }
                    out += s[i++];
                }
                i++; // ']'
                return out;
            };
            while (i < s.length && s[i] === '/') {
                i++;
                var n = readNumber();
                if (isNaN(n)) {
                    return null;
                }
                var id = null;
                if (s[i] === '[') {
                    id = readBracket();
                }
                steps.push({ index: n, id: id });
            }
            if (s[i] === ':') {
                i++;
                offset = readNumber();
                if (isNaN(offset)) {
                    return null;
                }
            }
            return steps.length ? { steps: steps, offset: offset } : null;
        },

        toPoint: function (text) {
            var parsed = Cfi.parse(text);
            var root = Content.root();
            if (!parsed || !root || parsed.steps[0].index !== Cfi.BODY_STEP) {
                return null;
            }
            var node = root;
            var steps = parsed.steps;
            for (var k = 1; k < steps.length; k++) {
                var step = steps[k];
                if (step.index % 2 === 1) {
                    return k === steps.length - 1
                        ? Cfi.pointInChunk(node, (step.index - 1) / 2, parsed.offset || 0)
                        : null;
                }
                node = Cfi.childForStep(node, step, root);
                if (!node) {
                    return null;
                }
            }
            return Content.isPictureElement(node) ? { node: node, offset: 0 }
                : Points.startOf(node) || { node: node, offset: 0 };
        },

        childForStep: function (parent, step, root) {
            var child = Content.nextElement(parent.firstElementChild);
            for (var n = 2; child && n < step.index; n += 2) {
                child = Content.nextElement(child.nextElementSibling);
            }
            if (step.id && (!child || child.id !== step.id)) {
                // The id wins over the index when the two disagree.
                var byId = doc.getElementById(step.id);
                if (byId && root.contains(byId)) {
                    child = byId;
                }
            }
            return child;
        },

        // The point `offset` characters into the text chunk that follows
        // `elementsBefore` child elements of parent.
        pointInChunk: function (parent, elementsBefore, offset) {
            var c = parent.firstChild;
            for (var seen = 0; c && seen < elementsBefore; c = c.nextSibling) {
                if (c.nodeType === ELEMENT_NODE && !Content.isAdded(c)) {
                    seen++;
                }
            }
            if (seen < elementsBefore) {
                return null;
            }
            var last = null;
            var remaining = offset;
            for (; c && (c.nodeType !== ELEMENT_NODE || Content.isAdded(c)); c = c.nextSibling) {
                if (c.nodeType !== TEXT_NODE) {
                    continue;
                }
                if (remaining < c.length) {
                    return { node: c, offset: remaining };
                }
                remaining -= c.length;
                last = c;
            }
            if (last) {
                return { node: last, offset: last.length };
            }
            var index = c ? Array.prototype.indexOf.call(parent.childNodes, c) : parent.childNodes.length;
            return Points.forward(parent, index);
        }
    };

    // ------------------------------------------------------------------
    // XPath with character offset
    // ------------------------------------------------------------------

    var XPath = {
        step: function (element) {
            var name = element.nodeName.toUpperCase();
            var index = 0;
            var total = 0;
            for (var c = element.parentNode.firstElementChild; c; c = c.nextElementSibling) {
                if (c.nodeName.toUpperCase() === name && !Content.isAdded(c)) {
                    total++;
                    if (c === element) {
                        index = total;
                    }
                }
            }
            return total > 1 ? name + '[' + index + ']' : name;
        },

        ofElement: function (element) {
            var root = Content.root();
            var steps = [];
            for (var n = element; n && n !== root; n = n.parentNode) {
                steps.unshift(XPath.step(n));
            }
            return Content.rootXPath() + (steps.length ? '/' + steps.join('/') : '');
        },

        // Characters of `element`'s text before the point.
        offsetIn: function (element, point) {
            if (point.node.nodeType !== TEXT_NODE) {
                return 0;
            }
            var walker = Content.textWalker(element);
            var count = 0;
            while (walker.nextNode()) {
                if (walker.currentNode === point.node) {
                    return count + point.offset;
                }
                count += walker.currentNode.length;
            }
            return count;
        },

        fromPoint: function (point) {
            var element = point.node.nodeType === TEXT_NODE ? point.node.parentNode : point.node;
            return { path: XPath.ofElement(element), offset: XPath.offsetIn(element, point) };
        },

        // Resolves an XPath of the forms this script writes (and plain
        // absolute child paths in general) to a node.
        resolve: function (path) {
            var text = String(path == null ? '' : path).trim();
            var prefix = Content.rootXPath();
            var node;
            var rest;
            if (text.toUpperCase() === prefix || text.toUpperCase().indexOf(prefix + '/') === 0) {
                node = Content.root();
                rest = text.slice(prefix.length);
            } else if (text.charAt(0) === '/') {
                node = doc;
                rest = text;
            } else {
                return null;
            }
            var steps = rest.split('/').filter(function (s) { return s.length > 0; });
            for (var i = 0; node && i < steps.length; i++) {
                node = XPath.child(node, steps[i]);
            }
            return node;
        },

        child: function (parent, step) {
            var m = /^([A-Za-z_][\w.\-]*:)?([A-Za-z_][\w.\-]*|\*|text\(\))(?:\[(\d+)\])?$/.exec(step);
            if (!m) {
                return null;
            }
            var name = m[2].toUpperCase();
            var qualified = ((m[1] || '') + m[2]).toUpperCase();
            var wanted = m[3] ? parseInt(m[3], 10) : 1;
            var seen = 0;
            for (var c = parent.firstChild; c; c = c.nextSibling) {
                if (Content.isAdded(c)) {
                    continue;
                }
                var matches = name === 'TEXT()'
                    ? c.nodeType === TEXT_NODE
                    : c.nodeType === ELEMENT_NODE && (name === '*' || XPath.nameMatches(c, qualified, name));
                if (matches && ++seen === wanted) {
                    return c;
                }
            }
            return null;
        },

        // "EPUB:SWITCH" names the element as this script writes it (the page
        // parser keeps prefixes in names); "SWITCH" or "X:SWITCH" also match
        // an element whose local name is "switch".
        nameMatches: function (element, qualified, name) {
            return element.nodeName.toUpperCase() === qualified ||
                (element.localName || '').toUpperCase() === name;
        },

        toPoint: function (path, offset) {
            var node = XPath.resolve(path);
            if (!node || node === doc) {
                return null;
            }
            var chars = Math.max(0, toInt(offset, 0));
            if (node.nodeType === TEXT_NODE) {
                return { node: node, offset: Math.min(chars, node.length) };
            }
            var walker = Content.textWalker(node);
            var last = null;
            while (walker.nextNode()) {
                last = walker.currentNode;
                if (chars < last.length) {
                    return { node: last, offset: chars };
                }
                chars -= last.length;
            }
            if (last) {
                return { node: last, offset: last.length };
            }
            return Content.isPictureElement(node) ? { node: node, offset: 0 } : Points.startOf(node);
        }
    };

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

    // ------------------------------------------------------------------
    // Flat text: the content's text as one string with white space runs
    // collapsed and block ends as "\n", each character mapped back to its
    // node. Search and read-aloud work on it.
    // ------------------------------------------------------------------

    var BLOCK_NAMES = /^(ADDRESS|ARTICLE|ASIDE|BLOCKQUOTE|BR|CAPTION|DD|DIV|DL|DT|FIGCAPTION|FIGURE|FOOTER|H[1-6]|HEADER|HR|LI|MAIN|NAV|OL|P|PRE|SECTION|TABLE|TD|TH|TR|UL)$/;
    // Ruby annotations are left out so that a word reads on across its reading aid.
    var SKIPPED_NAMES = /^(SCRIPT|STYLE|TEMPLATE|NOSCRIPT|HEAD|TITLE|RT|RP)$/;

    var TextIndex = {
        cache: null,

        reset: function () {
            TextIndex.cache = null;
        },

        get: function () {
            if (!TextIndex.cache) {
                TextIndex.cache = TextIndex.build(Content.root());
            }
            return TextIndex.cache;
        },

        build: function (root) {
            var chars = [];
            var nodes = [];
            var offsets = [];
            var nodeStart = new Map();
            var push = function (ch, node, offset) {
                chars.push(ch);
                nodes.push(node);
                offsets.push(offset);
            };
            var breakLine = function () {
                if (chars.length && chars[chars.length - 1] !== '\n') {
                    if (chars[chars.length - 1] === ' ') {
                        chars[chars.length - 1] = '\n';
                        nodes[nodes.length - 1] = null;
                    } else {
                        push('\n', null, 0);
                    }
                }
            };
            var visit = function (node) {
                for (var c = node.firstChild; c; c = c.nextSibling) {
                    if (c.nodeType === TEXT_NODE) {
                        nodeStart.set(c, chars.length);
                        for (var i = 0; i < c.length; i++) {
                            var ch = c.data.charAt(i);
                            if (/\s/.test(ch)) {
                                var prev = chars[chars.length - 1];
                                if (chars.length && prev !== ' ' && prev !== '\n') {
                                    push(' ', c, i);
                                }
                            } else {
                                push(ch, c, i);
                            }
                        }
                    } else if (c.nodeType === ELEMENT_NODE && !SKIPPED_NAMES.test(c.nodeName.toUpperCase()) &&
                        !Content.isAdded(c)) {
                        var block = BLOCK_NAMES.test(c.nodeName.toUpperCase());
                        if (block) {
                            breakLine();
                        }
                        visit(c);
                        if (block) {
                            breakLine();
                        }
                    }
                }
            };
            visit(root);
            return { text: chars.join(''), nodes: nodes, offsets: offsets, nodeStart: nodeStart };
        },

        // Point of the character at flat index i (start of a stretch).
        startPoint: function (index, i) {
            for (var k = i; k < index.nodes.length; k++) {
                if (index.nodes[k]) {
                    return { node: index.nodes[k], offset: index.offsets[k] };
                }
            }
            return null;
        },

        // Point just after the character before flat index j (end of a stretch).
        endPoint: function (index, j) {
            for (var k = j - 1; k >= 0; k--) {
                if (index.nodes[k]) {
                    return { node: index.nodes[k], offset: index.offsets[k] + 1 };
                }
            }
            return null;
        },

        // Flat index of a point: the first character at or after it.
        indexOfPoint: function (index, point) {
            var text = point.node.nodeType === TEXT_NODE ? point.node : Content.textAtOrAfter(point.node);
            if (!text || !index.nodeStart.has(text)) {
                return point.node.nodeType === TEXT_NODE ? -1 : index.text.length;
            }
            var offset = text === point.node ? point.offset : 0;
            for (var k = index.nodeStart.get(text); k < index.nodes.length; k++) {
                if (index.nodes[k] && (index.nodes[k] !== text || index.offsets[k] >= offset)) {
                    return k;
                }
            }
            return index.text.length;
        }
    };

    // ------------------------------------------------------------------
    // Marks: highlights, underlines and the read-aloud sentence, drawn as
    // boxes in a layer above the page.
    // ------------------------------------------------------------------

    var Marks = {
        records: new Map(), // id -> {id, start, end, colour, drawType, rects}
        speech: null,       // {range, colour, rects}
        found: null,        // {start, end}: the chosen search hit

        layer: function () {
            var layer = doc.getElementById(MARK_LAYER_ID);
            if (!layer) {
                layer = doc.createElement('div');
                layer.id = MARK_LAYER_ID;
                layer.style.cssText = 'position:absolute;left:0;top:0;height:1px;overflow:visible;' +
                    'pointer-events:none;z-index:2147483000;margin:0;padding:0;border:0;';
                doc.documentElement.appendChild(layer);
            }
            return layer;
        },

        elementFor: function (id) {
            var children = Marks.layer().children;
            for (var i = 0; i < children.length; i++) {
                if (children[i].dataset.markId === id) {
                    return children[i];
                }
            }
            return null;
        },

        paint: function (element, rects, colour, drawType) {
            element.textContent = '';
            rects.forEach(function (r) {
                var box = doc.createElement('div');
                var underline = drawType === 1;
                // Vertical lines are underlined on their right-hand side.
                var sideLine = underline && Layout.vertical;
                var top = underline && !sideLine ? r.bottom - UNDERLINE_THICKNESS : r.top;
                var height = underline && !sideLine ? UNDERLINE_THICKNESS : r.bottom - r.top;
                var left = sideLine ? r.right - UNDERLINE_THICKNESS : r.left;
                var width = sideLine ? UNDERLINE_THICKNESS : r.right - r.left;
                box.style.cssText = 'position:absolute;margin:0;padding:0;border:0;' +
                    'left:' + left + 'px;top:' + top + 'px;width:' + width + 'px;' +
                    'height:' + height + 'px;background-color:' + colour + ';' +
                    'opacity:' + (underline ? '1' : FILL_OPACITY) + ';';
                element.appendChild(box);
            });
        },

        // Draws (or redraws) a highlight; null when its range cannot be found.
        add: function (id, startCfi, endCfi, colour, drawType) {
            var start = Cfi.toPoint(startCfi);
            var end = Cfi.toPoint(endCfi);
            if (!start || !end) {
                return null;
            }
            if (Points.compare(start, end) > 0) {
                var t = start; start = end; end = t;
            }
            var rects = Geometry.textRects(Points.toRange(start, end));
            if (!rects.length) {
                return null;
            }
            var record = { id: id, start: startCfi, end: endCfi, colour: safeColour(colour),
                drawType: drawType === 1 ? 1 : 0, rects: rects };
            Marks.remove(id);
            Marks.records.set(id, record);
            var element = doc.createElement('div');
            element.className = 'kavo-mark';
            element.dataset.markId = id;
            Marks.layer().appendChild(element);
            Marks.paint(element, rects, record.colour, record.drawType);
            return record;
        },

        recolour: function (id, colour, drawType) {
            var record = Marks.records.get(id);
            if (!record) {
                return false;
            }
            record.colour = safeColour(colour);
            record.drawType = drawType === 1 ? 1 : 0;
            Marks.paint(Marks.elementFor(id), record.rects, record.colour, record.drawType);
            return true;
        },

        remove: function (id) {
            if (id === TTS_MARK_ID) {
                return Marks.clearSpeech();
            }
            var element = Marks.elementFor(id);
            if (element) {
                element.parentNode.removeChild(element);
            }
            return Marks.records.delete(id);
        },

        removeAll: function () {
            Array.from(Marks.records.keys()).forEach(Marks.remove);
        },

        redrawAll: function () {
            var found = Marks.found;
            var records = Array.from(Marks.records.values());
            Marks.records.clear();
            Array.from(Marks.layer().querySelectorAll('.kavo-mark')).forEach(function (e) {
                e.parentNode.removeChild(e);
            });
            records.forEach(function (r) {
                Marks.add(r.id, r.start, r.end, r.colour, r.drawType);
            });
            Marks.clearSpeech();
            if (found) {
                Marks.showFound(found.start, found.end);
            }
        },

        // Marks a chosen search hit; answers the marked text, "" when the
        // range cannot be found on this page.
        showFound: function (startCfi, endCfi) {
            Marks.clearFound();
            var start = Cfi.toPoint(startCfi);
            var end = Cfi.toPoint(endCfi);
            if (!start || !end) {
                return '';
            }
            if (Points.compare(start, end) > 0) {
                var t = start; start = end; end = t;
            }
            var range = Points.toRange(start, end);
            var rects = Geometry.textRects(range);
            if (!rects.length) {
                return '';
            }
            Marks.found = { start: startCfi, end: endCfi };
            var element = doc.createElement('div');
            element.id = FOUND_MARK_ID;
            element.dataset.text = range.toString();
            Marks.layer().appendChild(element);
            Marks.paint(element, rects, FOUND_COLOUR, 0);
            return element.dataset.text;
        },

        clearFound: function () {
            Marks.found = null;
            var element = doc.getElementById(FOUND_MARK_ID);
            if (element) {
                element.parentNode.removeChild(element);
            }
        },

        showSpeech: function (start, end, colour) {
            Marks.clearSpeech();
            var rects = Geometry.textRects(Points.toRange(start, end));
            var element = doc.createElement('div');
            element.id = TTS_MARK_ID;
            Marks.layer().appendChild(element);
            Marks.paint(element, rects, safeColour(colour), 0);
        },

        clearSpeech: function () {
            var element = doc.getElementById(TTS_MARK_ID);
            if (element) {
                element.parentNode.removeChild(element);
                return true;
            }
            return false;
        },

        // The highlight drawn at a document point, the latest on top.
        idAt: function (x, y) {
            var found = null;
            Marks.records.forEach(function (record) {
                record.rects.forEach(function (r) {
                    if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) {
                        found = record.id;
                    }
                });
            });
            return found;
        }
    };

    // ------------------------------------------------------------------
    // Selection
    // ------------------------------------------------------------------

    var Selecting = {
        // The selected range cut to the book's content, or null.
        range: function () {
            var selection = global.getSelection();
            if (!selection || selection.rangeCount === 0 || selection.isCollapsed) {
                return null;
            }
            var range = selection.getRangeAt(0).cloneRange();
            var content = doc.createRange();
            content.selectNodeContents(Content.root());
            if (range.compareBoundaryPoints(Range.START_TO_START, content) < 0) {
                range.setStart(content.startContainer, content.startOffset);
            }
            if (range.compareBoundaryPoints(Range.END_TO_END, content) > 0) {
                range.setEnd(content.endContainer, content.endOffset);
            }
            return range.collapsed ? null : range;
        },

        record: function () {
            var range = Selecting.range();
            if (!range) {
                return '';
            }
            var start = Points.forward(range.startContainer, range.startOffset);
            var end = Points.backward(range.endContainer, range.endOffset);
            if (!start || !end) {
                return '';
            }
            var box = range.getBoundingClientRect();
            var startPath = XPath.fromPoint(start);
            var endPath = XPath.fromPoint(end);
            return [
                Cfi.fromPoint(start), Cfi.fromPoint(end),
                Math.round(box.top), Math.round(box.left), Math.round(box.width), Math.round(box.height),
                startPath.path, startPath.offset, endPath.path, endPath.offset
            ].join(';');
        }
    };

    // ------------------------------------------------------------------
    // Links and pictures
    // ------------------------------------------------------------------

    var Links = {
        // A link's identifier is its id; a back-link without one takes the id
        // of the note item that holds it when it is that item's first link.
        linkId: function (link) {
            if (link.id) {
                return link.id;
            }
            var parent = link.parentElement;
            if (parent && parent.id && /^(LI|P|DT|DD|ASIDE)$/.test(parent.nodeName.toUpperCase()) &&
                    parent.querySelector('a[href]') === link) {
                return parent.id;
            }
            return '';
        },

        list: function () {
            var links = Content.root().querySelectorAll('a[href]');
            return Array.prototype.map.call(links, function (link) {
                return JSON.stringify({
                    id: Links.linkId(link),
                    anchor: link.getAttribute('name') || '',
                    href: link.getAttribute('href'),
                    next: escapeHtml(collapseSpaces(link.textContent))
                });
            }).join(',');
        },

        // Element an anchor name points at: its id, or an <a name>.
        target: function (name) {
            var key = String(name == null ? '' : name);
            var hash = key.indexOf('#');
            if (hash >= 0) {
                key = key.slice(hash + 1);
            }
            if (!key) {
                return null;
            }
            var root = Content.root();
            var element = doc.getElementById(key);
            if (element && root.contains(element)) {
                return element;
            }
            // The book's <body> (its id and attributes sit on the page's
            // body) and the wrappers around the content: the start of it.
            if (element && element.contains(root)) {
                return root;
            }
            var named = doc.getElementsByName(key);
            for (var i = 0; i < named.length; i++) {
                if (root.contains(named[i])) {
                    return named[i];
                }
            }
            return null;
        },

        pageOfTarget: function (name) {
            var element = Links.target(name);
            if (!element) {
                return -1;
            }
            if (element === Content.root()) {
                return 1;
            }
            var rect = Geometry.firstRect(element.getClientRects()) || Geometry.rectOfPoint(Points.startOf(element) || { node: element, offset: 0 });
            return rect ? Layout.pageOfRect(rect) : -1;
        },

        imageAt: function (element) {
            if (!element) {
                return null;
            }
            if (element.nodeName.toUpperCase() === 'IMG') {
                return element.currentSrc || element.src || null;
            }
            if (element.nodeName.toLowerCase() === 'image' && element.href && element.href.baseVal) {
                return new URL(element.href.baseVal, doc.baseURI).href;
            }
            return null;
        }
    };

    // ------------------------------------------------------------------
    // Search
    // ------------------------------------------------------------------

    var Search = {
        // Hits from number `first` (from 1), at most `maxHits`, each with
        // `context` characters of text either side of the keyword.
        run: function (keyword, first, maxHits, context, open, close) {
            var items = [];
            var wanted = collapseSpaces(keyword == null ? '' : keyword);
            if (wanted) {
                var index = TextIndex.get();
                var pattern = new RegExp(escapeRegExp(wanted).replace(/ /g, '\\s'), 'gi');
                var skip = Math.max(1, toInt(first, 1)) - 1;
                var limit = Math.max(0, toInt(maxHits, 0));
                var around = Math.max(0, toInt(context, 0));
                var match;
                while ((match = pattern.exec(index.text)) !== null && items.length < limit) {
                    if (skip > 0) {
                        skip--;
                        continue;
                    }
                    var item = Search.item(index, match.index, match[0].length, around, open, close);
                    if (item) {
                        items.push(item);
                    }
                }
            }
            return '<?xml version="1.0" encoding="UTF-8"?><result>' + items.join('') + '</result>';
        },

        item: function (index, at, length, around, open, close) {
            var start = TextIndex.startPoint(index, at);
            var end = TextIndex.endPoint(index, at + length);
            if (!start || !end) {
                return null;
            }
            var text = index.text;
            var shown = (text.slice(Math.max(0, at - around), at) + open + text.slice(at, at + length) +
                close + text.slice(at + length, at + length + around)).replace(/\n/g, ' ');
            return '<item><start>' + escapeXml(Cfi.fromPoint(start)) + '</start>' +
                '<end>' + escapeXml(Cfi.fromPoint(end)) + '</end>' +
                '<text>' + escapeXml(shown) + '</text>' +
                '<page>' + Layout.pageOfPoint(start) + '</page></item>';
        }
    };

    // ------------------------------------------------------------------
    // Read-aloud
    // ------------------------------------------------------------------

    // A sentence ends after . ! ? or their full-width forms (with closing
    // quotes or brackets) followed by space, and at every block end.
    var SENTENCE_END = /[.!?\u2026\u3002\uFF01\uFF1F]+["'\u201D\u2019\u300D\u300F)\]]*(?=\s|$)/g;

    var Speech = {
        sentences: [], // [{start, end}] flat indexes, clipped to the page
        from: 0,       // flat span of the page being read
        to: 0,

        // Sentences of the shown page (flag 0) or of the page to its right
        // in a two-page spread (flag 1). A sentence cut by the page's edge is
        // read in two parts, one per page.
        init: function (rightColumn) {
            Speech.end();
            var page = Layout.current + (rightColumn && !Layout.single ? 1 : 0);
            if (page > Layout.count) {
                return 0;
            }
            var index = TextIndex.get();
            var startPoint = Layout.firstPointOfPage(page);
            if (!startPoint) {
                return 0;
            }
            var from = TextIndex.indexOfPoint(index, startPoint);
            var endPoint = page < Layout.count ? Layout.firstPointOfPage(page + 1) : null;
            var to = endPoint ? TextIndex.indexOfPoint(index, endPoint) : index.text.length;
            Speech.from = from;
            Speech.to = to;
            Speech.sentences = Speech.split(index.text, from, to);
            return Speech.sentences.length;
        },

        split: function (text, from, to) {
            var out = [];
            var add = function (s, e) {
                while (s < e && /\s/.test(text.charAt(s))) {
                    s++;
                }
                while (e > s && /\s/.test(text.charAt(e - 1))) {
                    e--;
                }
                if (e > s) {
                    out.push({ start: s, end: e });
                }
            };
            var part = text.slice(from, to);
            var begin = 0;
            var lines = part.split('\n');
            lines.forEach(function (line) {
                SENTENCE_END.lastIndex = 0;
                var lineStart = begin;
                var m;
                while ((m = SENTENCE_END.exec(line)) !== null) {
                    var stop = m.index + m[0].length;
                    add(from + lineStart, from + begin + stop);
                    lineStart = begin + stop;
                }
                add(from + lineStart, from + begin + line.length);
                begin += line.length + 1;
            });
            return out;
        },

        text: function (sentence) {
            return collapseSpaces(TextIndex.get().text.slice(sentence.start, sentence.end));
        },

        get: function (i, colour) {
            var sentence = Speech.sentences[i];
            if (!sentence) {
                return '';
            }
            var index = TextIndex.get();
            var start = TextIndex.startPoint(index, sentence.start);
            var end = TextIndex.endPoint(index, sentence.end);
            if (start && end) {
                Marks.showSpeech(start, end, colour);
            }
            return Speech.text(sentence);
        },

        find: function (cfi) {
            var point = Cfi.toPoint(cfi);
            if (!point) {
                return -1;
            }
            // The sentence holding the place; a place in the space between two
            // sentences belongs to the next one.
            var at = TextIndex.indexOfPoint(TextIndex.get(), point);
            if (at < Speech.from || at >= Speech.to) {
                return -1;
            }
            for (var i = 0; i < Speech.sentences.length; i++) {
                if (at < Speech.sentences[i].end) {
                    return i;
                }
            }
            return -1;
        },

        end: function () {
            Marks.clearSpeech();
            Speech.sentences = [];
            Speech.from = 0;
            Speech.to = 0;
        }
    };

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
