! Expected listing blocks of the refinement's molecule record, written with the same formats
! and values as molecule_record_test.cpp sets them, in single precision (radians in double):
!   zmatrix.txt     kind "Z", thermal "ISO", three atoms: no centre, no tensors;
!   cartesian.txt   kind "c", thermal "TLS", five atoms of which two "ZE": all tensors, the
!                   centre of the three others;
!   spherical.txt   kind "S", thermal "T  ": the T tensor only;
!   unknown.txt     kind "Q", thermal "ISO", one atom.
! gfortran molecule_listing.f90 -o listing && ./listing
program molecule_listing
  implicit none
  real :: coor(3, 5), biso(5), occ(5), centre(3), ang(3), t(6), l(6), s(3, 3), em(3, 3), g(3)
  integer :: conn(3, 5), k, i, j
  character(len=6) :: lab(5)
  character(len=4) :: typ(5)
  double precision, parameter :: pi = 3.141592653589793d0

  do k = 1, 5
    write(lab(k), '(a,i1)') 'C', k
    typ(k) = 'C'
    do i = 1, 3
      coor(i, k) = 0.37 * k - 0.21 * i
      conn(i, k) = mod(k + i, 4)
    end do
    biso(k) = 0.5 + 0.25 * k
    occ(k) = 1.0 / k
  end do
  centre = (/ 0.125, -0.25, 0.5 /)
  ang = (/ 90.0, 35.5, -120.25 /)
  do k = 1, 6
    t(k) = 0.01 * k
    l(k) = -0.002 * k
  end do
  do i = 1, 3
    do j = 1, 3
      s(i, j) = 0.001 * (3 * (i - 1) + j)
      em(i, j) = 0.1 * i - 0.05 * j
    end do
  end do

  open(7, file='zmatrix.txt', status='replace')
  call header(7, 'RGB_C', 'Z-MATRIX', 3)
  write(7, '(28x,a)') 'Atom    Type    distance  Bond-Angle Torsion-Ang  N1  N2  N3      Biso        Occ '
  call atoms(7, 3)
  call matrix(7, 'RGB_C')
  close(7)

  open(7, file='cartesian.txt', status='replace')
  typ(2) = 'ZE'
  typ(4) = 'ZE'
  call header(7, 'Benzene ring', 'CARTESIAN COORDINATES', 5)
  write(7, '(a,6f11.5)') '       T-tensor (T11,T22,T33,T12,T13,T23): ', t
  write(7, '(a,6f11.5)') '       L-tensor (L11,L22,L33,L12,L13,L23): ', l
  write(7, '(a,3f11.5)') '       S-tensor             (S11,S12,S13): ', s(1, :)
  write(7, '(a,3f11.5)') '     + Refinement codes     (S21,S22,S23): ', s(2, :)
  write(7, '(a,3f11.5)') '                            (S31,S32,S33): ', s(3, :)
  write(7, '(28x,a)') 'Atom    Type        XC          YC          ZC    N1  N2  N3      Biso        Occ '
  call atoms(7, 5)
  g = (coor(:, 1) + coor(:, 3) + coor(:, 5)) / 3.0
  write(7, '(/,/,a,3f10.5)') '  => Geometrical centre of molecule ( Benzene ring ):', g
  call matrix(7, 'Benzene ring')
  close(7)
  typ(2) = 'C'
  typ(4) = 'C'

  open(7, file='spherical.txt', status='replace')
  call header(7, 'RGB_Mo', 'SPHERICAL COORDINATES', 2)
  write(7, '(a,6f11.5)') '       T-tensor (T11,T22,T33,T12,T13,T23): ', t
  write(7, '(28x,a)') 'Atom    Type    distance      Theta       Phi     N1  N2  N3      Biso        Occ '
  call atoms(7, 2)
  call matrix(7, 'RGB_Mo')
  close(7)

  open(7, file='unknown.txt', status='replace')
  call header(7, 'X', 'UNKNOWN ', 1)
  write(7, '(28x,a)') 'Atom    Type      Coor1       Coor2       Coor3   N1  N2  N3      Biso        Occ '
  call atoms(7, 1)
  call matrix(7, 'X')
  close(7)

contains

  subroutine header(u, name, kind, n)
    integer, intent(in) :: u, n
    character(len=*), intent(in) :: name, kind
    write(u, '(/,/,a,a)') ' =>  MOLECULE of name :  ', name
    write(u, '(a,a)') '            Type of Molecular description: ', kind
    write(u, '(a,i3)') '                          Number of atoms: ', n
    write(u, '(a,3f11.5)') '         Fractional coordinates of centre: ', centre
    write(u, '(a,3f11.5,a,3f9.5,a)') '   Orientation POLAR angles (PHI,THE,CHI): ', ang, ' (radians:', &
         dble(ang) * pi / 180.0d0, ')'
  end subroutine header

  subroutine atoms(u, n)
    integer, intent(in) :: u, n
    integer :: a
    do a = 1, n
      write(u, '(28x,a6,2x,a4,3f12.5,3i4,2f12.5)') lab(a), typ(a), coor(:, a), conn(:, a), biso(a), occ(a)
    end do
  end subroutine atoms

  subroutine matrix(u, name)
    integer, intent(in) :: u
    character(len=*), intent(in) :: name
    integer :: r
    write(u, '(/,a,a,a)') '  => Euler Matrix of molecule ( ', name, ' ):'
    do r = 1, 3
      write(u, '(28x,3f10.5)') em(r, :)
    end do
  end subroutine matrix

end program molecule_listing
