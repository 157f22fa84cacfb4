! Expected log lines of the distance, angle, vector-angle and centroid listings, written with
! the listings' own formats and single-precision arithmetic; each line as the console writes it
! (two blanks of indentation, a blank line as three blanks).
!   distances_triclinic.txt   DIST pairs in a triclinic cell, operator 2 = -x, y+1/2, -z
!   distances_plus_dha.txt    the same first pair with DIST_PLUS 1.2, then with DIST_DHA 0.9
!   angles_triclinic.txt      angles of three and of four atoms in the same cell
!   vector_angles_hex.txt     DIR_ANG and REC_ANG pairs in a = b = 5, c = 8, gamma = 120
!   centroids.txt             three BARY lists
! gfortran geometry_g1_lines.f90 -o lines && ./lines
program geometry_g1_lines
  implicit none
  real :: p(6), x(3, 6), op(3), d, r, g(3, 3), gr(3, 3), u(3, 4), v(3, 4)
  character(len=8) :: lab(6)
  integer :: i, k


  p = (/ 6.1, 7.3, 8.9, 81.2, 95.4, 103.7 /)
  lab = (/ 'C1      ', 'C10     ', 'O1      ', 'N1LONG  ', 'H2      ', 'C3      ' /)
  x(:, 1) = (/ 0.1, 0.2, 0.3 /)
  x(:, 2) = (/ 0.25, 0.1, 0.05 /)
  x(:, 3) = (/ 0.31, 0.42, 0.27 /)
  x(:, 4) = (/ 0.7, 0.65, 0.9 /)
  x(:, 5) = (/ 0.2, 0.3, 0.4 /)     ! midpoint of C1 and C3: collinear
  x(:, 6) = (/ 0.3, 0.4, 0.5 /)
  op = (/ -x(1, 1), x(2, 1) + 0.5, -x(3, 1) /)   ! C1_$2

  open(7, file='distances_triclinic.txt', status='replace')
  call heading_d(7)
  call dist(7, 'C1', 'C10', x(:, 1), x(:, 2))
  call dist(7, 'c10', 'O1', x(:, 2), x(:, 3))
  call dist(7, 'C1', 'C1_$2', x(:, 1), op)
  write(7, '(a)') '   '
  write(7, '(a)') '     ... Symmetry operator not available ...'
  write(7, '(a)') '   '
  write(7, '(a)') '   '
  write(7, '(a)') '     ... Symmetry operator not available ...'
  write(7, '(a)') '   '
  write(7, '(a)') '   '
  write(7, '(a)') '     ... XX9 atom not available ...'
  write(7, '(a)') '   '
  call dist(7, 'N1LONG', 'O1', x(:, 4), x(:, 3))
  close(7)

  open(7, file='distances_plus_dha.txt', status='replace')
  call heading_d(7)
  call distance(x(:, 1), x(:, 2), d)
  call dist(7, 'C1', 'C10', x(:, 1), x(:, 2))
  write(7, '(a)') '   '
  r = (d + 1.2) / d
  write(7, '(2x,10x,a,a6,a,f10.5)') '      > Distance from ', 'C10   ', ': ', 1.2
  write(7, '(2x,10x,a,3f10.5)') '      > Coordinates of the new atom:', (x(i, 1) + r * (x(i, 2) - x(i, 1)), i = 1, 3)
  write(7, '(a)') '   '
  call heading_d(7)
  call dist(7, 'C1', 'C10', x(:, 1), x(:, 2))
  write(7, '(a)') '   '
  r = (d - 0.9) / d
  write(7, '(2x,10x,a,a6,a,f10.5)') '      > Distance from ', 'C10   ', ': ', 0.9
  write(7, '(2x,10x,a,3f10.5)') '      > Coordinates of the new atom:', (x(i, 1) + r * (x(i, 2) - x(i, 1)), i = 1, 3)
  write(7, '(a)') '   '
  close(7)

  open(7, file='angles_triclinic.txt', status='replace')
  write(7, '(a)') '   '
  write(7, '(2x,a)') '    . ANGLES CALCULATIONS'
  write(7, '(2x,a)') '    ---------------------'
  write(7, '(a)') '   '
  call angle3(7, 'C1', 'C10', 'O1', x(:, 1), x(:, 2), x(:, 3))
  call angle3(7, 'C1', 'H2', 'C3', x(:, 1), x(:, 5), x(:, 6))
  call angle4(7, 'C1', 'C10', 'O1', 'N1LONG', x(:, 1), x(:, 2), x(:, 3), x(:, 4))
  call angle3(7, 'C1_$2', 'C1', 'O1', op, x(:, 1), x(:, 3))
  close(7)

  ! Hexagonal cell: direct metric, and the reciprocal one from a* = b* = 1/(a sin 120), c* = 1/c,
  ! gamma* = 60.
  call metric(5.0, 5.0, 8.0, 90.0, 90.0, 120.0, g)
  call metric(0.2309401, 0.2309401, 0.125, 90.0, 90.0, 60.0, gr)
  u(:, 1) = (/ 1., 0., 0. /); v(:, 1) = (/ 0., 1., 0. /)
  u(:, 2) = (/ 0., 0., 1. /); v(:, 2) = (/ 0., 0., -1. /)
  u(:, 3) = (/ 1., 2., 3. /); v(:, 3) = (/ -2., 0.5, 1. /)
  open(7, file='vector_angles_hex.txt', status='replace')
  write(7, '(a)') '   '
  write(7, '(2x,a)') '   >> Calculation of angle between two vectors of the direct space:'
  do k = 1, 3
    call vecang(7, g, u(:, k), v(:, k), 'A')
  end do
  write(7, '(a)') '   '
  write(7, '(2x,a)') '   >> Calculation of angle between two vectors of the reciprocal space:'
  call vecang(7, gr, u(:, 1), v(:, 1), 'A-1')
  call vecang(7, gr, u(:, 3), v(:, 3), 'A-1')
  close(7)

  ! Centroids: list 1 = O1 (0.1234, 0.5678, -0.1) with O2 (0.1034, 0.6078, 0.5), list 2 = three
  ! atoms whose mean lies outside the cell on two axes, list 3 = the label O1_AB2 alone twice.
  open(7, file='centroids.txt', status='replace')
  x(:, 1) = (/ 0.1234, 0.5678, -0.1 /)
  x(:, 2) = (/ 0.1034, 0.6078, 0.5 /)
  call centroid(7, 1, 2, (/ 'O1  ', 'O2  ' /), x(:, 1:2))
  x(:, 3) = (/ -0.6, 2.4, 0.2 /)
  x(:, 4) = (/ 0.1, 2.7, 0.3 /)
  x(:, 5) = (/ -0.25, 2.4, 0.5 /)
  call centroid(7, 2, 3, (/ 'C1  ', 'C2  ', 'C3  ' /), x(:, 3:5))
  x(:, 6) = (/ 0.0, 1.0, 0.5 /)
  call centroid(7, 3, 2, (/ 'O1_A', 'O1_A' /), reshape((/ x(:, 6), x(:, 6) /), (/ 3, 2 /)))
  close(7)

contains

  subroutine heading_d(u)
    integer, intent(in) :: u
    write(u, '(a)') '   '
    write(u, '(2x,a)') '    . DISTANCES CALCULATIONS'
    write(u, '(2x,a)') '    ------------------------'
    write(u, '(a)') '   '
  end subroutine

  real function sp(a, b, c, e)
    real, intent(in) :: a(3), b(3), c(3), e(3)
    real :: q(3), w(3), ca, cb, cg
    ca = cos(p(4) * 3.1415927 / 180.)
    cb = cos(p(5) * 3.1415927 / 180.)
    cg = cos(p(6) * 3.1415927 / 180.)
    q = b - a
    w = e - c
    sp = q(1) * w(1) * p(1)**2 + q(2) * w(2) * p(2)**2 + q(3) * w(3) * p(3)**2 &
       + (q(1) * w(2) + w(1) * q(2)) * p(1) * p(2) * cg + (q(1) * w(3) + w(1) * q(3)) * p(1) * p(3) * cb &
       + (q(2) * w(3) + w(2) * q(3)) * p(2) * p(3) * ca
  end function

  subroutine distance(a, b, d)
    real, intent(in) :: a(3), b(3)
    real, intent(out) :: d
    d = sqrt(sp(a, b, a, b))
  end subroutine

  subroutine dist(u, l1, l2, a, b)
    integer, intent(in) :: u
    character(len=*), intent(in) :: l1, l2
    real, intent(in) :: a(3), b(3)
    character(len=6) :: s1, s2
    real :: d
    s1 = l1
    s2 = l2
    call distance(a, b, d)
    write(u, '(2x,10x,a,a6,a,a6,a,f10.5,a)') '    . d(', s1, ' - ', s2, ') = ', d, ' A'
  end subroutine

  real function cosine(s, d1, d2)
    real, intent(in) :: s, d1, d2
    cosine = s / (d1 * d2)
    if (1. - abs(cosine) < 0.0001) cosine = sign(1., cosine)
  end function

  subroutine angle3(u, l1, l2, l3, a, b, c)
    integer, intent(in) :: u
    character(len=*), intent(in) :: l1, l2, l3
    real, intent(in) :: a(3), b(3), c(3)
    character(len=16) :: s1, s2, s3
    real :: d1, d2
    s1 = l1; s2 = l2; s3 = l3
    call distance(a, b, d1)
    call distance(b, c, d2)
    write(u, '(2x,10x,7a,f7.2,a)') '    . ', s1, ' - ', s2, ' - ', s3, ' = ', &
      acos(cosine(sp(b, a, b, c), d1, d2)) * 180. / 3.1415927, ' deg.'
  end subroutine

  subroutine angle4(u, l1, l2, l3, l4, a, b, c, e)
    integer, intent(in) :: u
    character(len=*), intent(in) :: l1, l2, l3, l4
    real, intent(in) :: a(3), b(3), c(3), e(3)
    character(len=16) :: s1, s2, s3, s4
    real :: d1, d2
    s1 = l1; s2 = l2; s3 = l3; s4 = l4
    call distance(a, b, d1)
    call distance(c, e, d2)
    write(u, '(2x,10x,9a,f7.2,a)') '    . ', s2, ' - ', s1, ' ^ ', s3, ' - ', s4, ' = ', &
      acos(cosine(sp(b, a, c, e), d1, d2)) * 180. / 3.1415927, ' deg.'
  end subroutine

  subroutine metric(a, b, c, al, be, ga, m)
    real, intent(in) :: a, b, c, al, be, ga
    real, intent(out) :: m(3, 3)
    real, parameter :: f = 3.1415927 / 180.
    m = reshape((/ a * a, a * b * cos(ga * f), a * c * cos(be * f), &
                   a * b * cos(ga * f), b * b, b * c * cos(al * f), &
                   a * c * cos(be * f), b * c * cos(al * f), c * c /), (/ 3, 3 /))
  end subroutine

  ! Lengths from the metric (v G v)^(1/2): another road than the orthogonalisation matrix.
  subroutine vecang(u, m, a, b, unit)
    integer, intent(in) :: u
    real, intent(in) :: m(3, 3), a(3), b(3)
    character(len=*), intent(in) :: unit
    real :: la, lb, c
    la = sqrt(dot_product(a, matmul(m, a)))
    lb = sqrt(dot_product(b, matmul(m, b)))
    c = dot_product(b, matmul(m, a)) / la / lb
    c = max(-1., min(1., c))
    write(u, '(a)') '   '
    write(u, '(2x,a,3f8.4,a,f8.4,1x,a)') ' -> Vector 1: ', a, ' Length: ', la, unit
    write(u, '(2x,a,3f8.4,a,f8.4,1x,a)') ' -> Vector 2: ', b, ' Length: ', lb, unit
    write(u, '(2x,a,f8.4,a)') ' -> Angle between them: ', acos(c) * 180. / 3.1415927, ' degrees'
  end subroutine

  subroutine centroid(u, num, n, labs, xs)
    integer, intent(in) :: u, num, n
    character(len=4), intent(in) :: labs(n)
    real, intent(in) :: xs(3, n)
    real :: c(3), s
    integer :: m, j, mv(3)
    do j = 1, 3
      s = 0.
      do m = 1, n
        s = s + xs(j, m)
      end do
      c(j) = s / real(n)
    end do
    write(u, '(a)') '   '
    write(u, '(2x,a,i3)') '  ==> Centroid #: ', num
    write(u, '(a)') '   '
    do m = 1, n
      write(u, '(2x,5x,a4,a,3f10.5,5x,a,3f10.5)') labs(m), ': ', xs(:, m), 'v = ', c - xs(:, m)
    end do
    write(u, '(a)') '   '
    write(u, '(2x,5x,a,3f10.5)') 'centroid coordinates: ', c
    mv = 0
    do j = 1, 3
      do while (c(j) < 0.)
        c(j) = c(j) + 1.; mv(j) = mv(j) + 1
      end do
      do while (c(j) > 1.)
        c(j) = c(j) - 1.; mv(j) = mv(j) - 1
      end do
    end do
    if (any(mv /= 0)) then
      write(u, '(a)') '   '
      write(u, '(2x,a,3(2x,i2))') '  SHELX instruction : MOVE ', mv
    end if
  end subroutine

end program
