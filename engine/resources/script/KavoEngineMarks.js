// KavoEngine page script: marks drawn over the text (highlights, underlines, the found hit, the read-aloud sentence) and the selection.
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

