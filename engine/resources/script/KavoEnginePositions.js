// KavoEngine page script: the book's content inside the page and places in it (points, EPUB CFIs, XPaths).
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

