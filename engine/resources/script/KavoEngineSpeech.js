// KavoEngine page script: read-aloud, the page's text cut into sentences.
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

