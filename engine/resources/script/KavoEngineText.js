// KavoEngine page script: the content's flat text, each character mapped back to its node, for search and read-aloud.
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

