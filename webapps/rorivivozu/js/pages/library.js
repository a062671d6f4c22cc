// The catalogue page of a practice library: the libraries of the user's grade still to
// download, each with its progress bar, and once one is here its tag tree beside the item
// list frame, narrowed by the chosen tag and the "unused only" box. Tags travel to the frame
// as Base64 of their UTF-8 path, without padding (the query keeps no "=" inside a value).
(function() {
  'use strict';
  var $ = zav.$;
  var root = $('library');
  var kind = root.dataset.kind;
  var packageType = Number(root.dataset.packageType);
  var frame = $('items-frame');
  var current = {tag: '', label: '全部题目'};

  function base64(text) {
    var bytes = new TextEncoder().encode(text), binary = '';
    for (var i = 0; i < bytes.length; i++) binary += String.fromCharCode(bytes[i]);
    return btoa(binary).replace(/=+$/, '');
  }

  function frameAddress(page) {
    var q = 'page=' + (page || 1) + '&filterHasUsed=' + ($('unused-only').checked ? 1 : 0);
    if (current.tag) q += '&tagName=' + base64(current.tag);
    return root.dataset.frame + '?' + q;
  }
  function showItems() { frame.src = frameAddress(1); }

  function choose(button) {
    root.querySelectorAll('.tag').forEach(function(b) {
      b.classList.toggle('current', b === button);
      if (b === button) b.setAttribute('aria-current', 'true'); else b.removeAttribute('aria-current');
    });
    current = {tag: button.dataset.tag, label: button.dataset.tag ? button.title : '全部题目'};
    $('tag-title').textContent = current.label;
    $('tag-title').title = current.label;
    showItems();
  }

  // The nodes come in tree order, each after its parent.
  function buildTree(nodes) {
    var lists = {0: $('tags')};
    nodes.forEach(function(node) {
      if (!node || typeof node.name !== 'string' || typeof node.tagName !== 'string') return;
      var parent = lists[node.pId] || $('tags');
      var li = document.createElement('li');
      var button = document.createElement('button');
      button.type = 'button';
      button.className = 'tag one-line';
      button.textContent = node.name;
      button.title = node.tagName.split('@').join(' / ');
      button.dataset.tag = node.tagName;
      li.appendChild(button);
      var children = document.createElement('ul');
      children.className = 'tags';
      li.appendChild(children);
      parent.appendChild(li);
      lists[node.id] = children;
    });
  }

  function offerDownload(library) {
    var li = document.createElement('li');
    li.className = 'lib-download';
    var name = document.createElement('span');
    name.className = 'name one-line';
    name.textContent = String(library.libName || '题库');
    name.title = name.textContent;
    var bar = document.createElement('span');
    bar.className = 'progress';
    bar.hidden = true;
    var fill = bar.appendChild(document.createElement('span'));
    var error = document.createElement('span');
    error.className = 'error-text';
    var go = document.createElement('button');
    go.type = 'button';
    go.className = 'btn primary';
    go.textContent = '下载';
    li.append(name, bar, error, go);
    go.addEventListener('click', function() {
      zav.showError(error, '');
      bar.hidden = false;
      fill.style.width = '0%';
      go.disabled = true;
      var id = Number(library.libId) || 0;
      var done = function(replyName, args) {
        var status = String(args && args[2]);
        if (status === 'ZAV_OK') {
          location.reload();
        } else if (status === 'ZAV_ERROR') {
          bar.hidden = true;
          go.disabled = false;
          zav.showError(error, '下载失败，请重试');
        } else {
          fill.style.width = zav.percent(status) + '%';
        }
      };
      try {
        app.downloadUnitZipFileEx(packageType, id, String(library.libZip || ''),
                                  kind + ',' + id + ',' + String(library.libXml || ''), done);
      } catch (e) {
        done('', [packageType, id, 'ZAV_ERROR']);
      }
    });
    $('downloads').appendChild(li);
  }

  var downloads = zav.data('download-data');
  if (Array.isArray(downloads) && downloads.length) {
    downloads.forEach(offerDownload);
    $('downloads-card').hidden = false;
  }
  if (root.dataset.hasLibrary === '1') {
    var nodes = zav.data('tag-data');
    buildTree(Array.isArray(nodes) ? nodes : []);
    $('library-body').hidden = false;
    root.addEventListener('click', function(e) {
      var button = e.target.closest('.tag');
      if (button) choose(button);
    });
    $('unused-only').addEventListener('change', showItems);
    // Items whose files went missing since the last run are marked by the check, once per
    // run; the list waits for it, though not long.
    var shown = false;
    var first = function() {
      if (shown) return;
      shown = true;
      showItems();
    };
    zav.request(root.dataset.check).then(first, first);
    setTimeout(first, 3000);
  } else if ($('downloads-card').hidden) {
    $('no-library').hidden = false;
  }
  document.documentElement.dataset.ready = '1';
})();
