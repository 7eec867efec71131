// KavoEngine page script: links, anchor targets and pictures.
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

